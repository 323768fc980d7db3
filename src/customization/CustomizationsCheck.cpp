// Customizations: the check of the screen's data, made once when the scene is built. Every rule
// the screen's steps rely on to index safely is here, so a broken scene is refused with a line
// that says which group or suit to fix instead of stepping out of a list.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "customization/Customizations.h"

namespace slap {

namespace {

std::string GroupName(const BodyPart& b, size_t index) {
  return b.bodyName.empty() ? fmt::format("group {}", index)
                            : fmt::format("group \"{}\"", b.bodyName);
}

std::string SuitName(const BodySuit& s, size_t index) {
  return s.suitName.empty() ? fmt::format("suit {}", index)
                            : fmt::format("suit {} \"{}\"", index, s.suitName);
}

}  // namespace

std::vector<std::string> Customizations::Problems() const {
  std::vector<std::string> out;
  for (size_t g = 0; g < allParts.size(); ++g) {
    const BodyPart& b = allParts[g];
    const std::string who = GroupName(b, g);
    if (b.bodyParts.empty()) {
      out.push_back(who + " has no alternatives");
    } else if (b.currentIndex < 0 || static_cast<size_t>(b.currentIndex) >= b.bodyParts.size()) {
      out.push_back(fmt::format("{}: currentIndex {} is outside 0..{}", who, b.currentIndex,
                                b.bodyParts.size() - 1));
    }
    for (size_t i = 0; i < b.bodyParts.size(); ++i) {
      if (!b.bodyParts[i]) out.push_back(fmt::format("{}: alternative {} has no object", who, i));
    }
    if (!b.nextBodyPart) out.push_back(who + " has no next button");
    if (!b.previosBodyPart) out.push_back(who + " has no previous button");
    if (!b.bodyNameDisplay) out.push_back(who + " has no name label");
  }
  if (allSuits.empty()) return out;
  if (suitIndex < 0 || static_cast<size_t>(suitIndex) >= allSuits.size()) {
    out.push_back(
        fmt::format("suits: suitIndex {} is outside 0..{}", suitIndex, allSuits.size() - 1));
  }
  for (size_t s = 1; s < allSuits.size(); ++s) {
    if (!allSuits[s].suitParts) out.push_back(SuitName(allSuits[s], s) + " has no suit object");
  }
  if (!nextSuit) out.push_back("suits: no next button");
  if (!previosSuit) out.push_back("suits: no previous button");
  if (!suitText) out.push_back("suits: no name label");
  return out;
}

}  // namespace slap
