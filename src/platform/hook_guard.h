#pragma once
// Runs one component hook so that a throwing hook is logged with its component and object and
// the frame goes on (one broken component must not stop the game).
#include <exception>

#include "platform/log.h"
#include "platform/object.h"

namespace eng {

template <class Fn>
void Guard(Component* c, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Exception(c->TypeName() + "." + hook + ": " + e.what(), c->gameObject() ? c->gameObject()->name : "");
  } catch (...) {
    Log::Exception(c->TypeName() + "." + hook + ": unknown exception");
  }
}

}  // namespace eng
