#pragma once
// Single instances, of two kinds.
//
// Singleton<T>: a plain object for the whole run, built on first use.
//
//   class DataManager : public eng::Singleton<DataManager> {
//     friend class eng::Singleton<DataManager>;
//    public:
//     static constexpr const char* kSingletonName = "DataManager";
//    protected:
//     DataManager() = default;
//     void Init() override;   // runs once, right after construction
//   };
//   DataManager::Instance().Something();
//
// The name is given by the class rather than taken from typeid, so the message of a second
// construction reads the same on every compiler; without kSingletonName the demangled type
// name is used.
//
// SceneInstance<T>: a component of a scene that others reach by a static pointer
// (`Board::Instance()`), set when it wakes and null once it is destroyed.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/log.h"
#include "platform/object.h"

namespace eng {

namespace detail {
template <class T>
std::string SingletonName() {
  if constexpr (requires { T::kSingletonName; }) {
    return std::string(T::kSingletonName);
  } else {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(T).name();
    std::free(name);
    return out;
  }
}
}  // namespace detail

// Thrown (and logged) when a second instance of a Singleton is made.
class SingletonError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
class Singleton {
 public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // The instance, built and initialised on first use.
  static T& Instance() {
    if (!current_) owned_.reset(new T());  // the constructor records itself in current_
    if (!initialised_) {
      // Set first: an Init that reaches Instance() gets the object instead of recursing.
      initialised_ = true;
      current_->Init();
    }
    return *static_cast<T*>(current_);
  }

  static bool Exists() { return current_ != nullptr; }

  // Destroys the instance made by Instance(), so the next use builds a fresh one.
  static void ResetForTests() {
    owned_.reset();
    current_ = nullptr;
    initialised_ = false;
  }

  static std::string SecondInstanceMessage() {
    return "This " + detail::SingletonName<T>() + " Singleton Instance is not null !!!";
  }

 protected:
  Singleton() {
    if (current_) {
      Log::Error(SecondInstanceMessage());
      throw SingletonError(SecondInstanceMessage());
    }
    current_ = this;
  }
  virtual ~Singleton() {
    if (current_ == this) {
      current_ = nullptr;
      initialised_ = false;
    }
  }
  // Runs once after the instance is built, before Instance() returns it the first time.
  virtual void Init() {}

 private:
  // The base pointer is what the constructor can record; it is cast to T only once T is built.
  inline static Singleton* current_ = nullptr;
  inline static std::unique_ptr<T> owned_;
  inline static bool initialised_ = false;
};

// For a component T that the game reaches through a static pointer:
//
//   class Board : public eng::Component, public eng::SceneInstance<Board> {
//     void Awake() override { SetInstance(); ... }
//     void OnDestroy() override { ClearInstance(); }
//   };
//
// Instance() reads null once the object is gone even when ClearInstance is forgotten.
// Objects kept across scenes whose duplicates must go use ClaimOrDestroy() in Awake instead.
template <class T>
class SceneInstance {
 public:
  // The live instance, or null before one woke and after it was destroyed.
  static T* Instance() { return instance_.get(); }

 protected:
  // This component becomes the instance (the last one awake wins).
  void SetInstance() { instance_ = Ref<T>(Self()); }
  // Clears the pointer when it still points here; a newer instance stays.
  void ClearInstance() {
    if (instance_.get() == Self()) instance_.reset();
  }
  // The first one is kept across scene changes and becomes the instance; any later one destroys
  // its object and returns false (return from Awake then).
  bool ClaimOrDestroy() {
    T* current = instance_.get();
    if (current && current != Self()) {
      Destroy(Self()->gameObject());
      return false;
    }
    instance_ = Ref<T>(Self());
    DontDestroyOnLoad(Self()->gameObject());
    return true;
  }

 private:
  T* Self() { return static_cast<T*>(this); }
  inline static Ref<T> instance_;
};

}  // namespace eng
