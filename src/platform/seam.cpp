#include "platform/seam.h"

#include "platform/log.h"

namespace eng {

SeamBase::SeamBase(SeamSet& set, const char* name) : set_(&set), name_(name) { set.seams_.push_back(this); }

std::string SeamBase::FullName() const { return std::string(set_->name()) + "." + name_; }

void SeamBase::ReportUnconnected() const {
  if (reported_) return;
  reported_ = true;
  Log::Error("seam " + FullName() + " was called, but nothing is connected to it");
}

SeamBase* SeamSet::Find(std::string_view name) const {
  for (SeamBase* s : seams_)
    if (name == s->name()) return s;
  return nullptr;
}

std::vector<std::string> SeamSet::Unconnected() const {
  std::vector<std::string> out;
  for (const SeamBase* s : seams_)
    if (!s->connected()) out.push_back(s->FullName());
  return out;
}

void SeamSet::ConnectRestToNothing() {
  for (SeamBase* s : seams_)
    if (!s->connected()) s->ConnectToNothing();
}

}  // namespace eng
