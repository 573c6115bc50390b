/*
 * Holds four image indices, picked by whether a node has children and whether the image asked for
 * is the normal or the selected one.
 */
#pragma once
// The image indices a data-bound tree shows when the application has no image handler; -1 is no image.
#include <cstdint>

class TLxDBTreeImages {
public:
  // Setters store any value unchecked; the tree reads these at each image request, so a change
  // applies from the next one.
  std::int32_t HasChildrenImageIndex() const { return FHasChildrenImageIndex; }
  void SetHasChildrenImageIndex(std::int32_t Value) { FHasChildrenImageIndex = Value; }
  std::int32_t HasChildrenSelectedIndex() const { return FHasChildrenSelectedIndex; }
  void SetHasChildrenSelectedIndex(std::int32_t Value) { FHasChildrenSelectedIndex = Value; }
  std::int32_t NoChildrenImageIndex() const { return FNoChildrenImageIndex; }
  void SetNoChildrenImageIndex(std::int32_t Value) { FNoChildrenImageIndex = Value; }
  std::int32_t NoChildrenSelectedIndex() const { return FNoChildrenSelectedIndex; }
  void SetNoChildrenSelectedIndex(std::int32_t Value) { FNoChildrenSelectedIndex = Value; }

private:
  std::int32_t FHasChildrenImageIndex = -1;
  std::int32_t FNoChildrenImageIndex = -1;
  std::int32_t FHasChildrenSelectedIndex = -1;
  std::int32_t FNoChildrenSelectedIndex = -1;
};
