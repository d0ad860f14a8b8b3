#include "platform/paths.h"

namespace platform {

Path ParentFolder(PathView file) {
  const std::size_t separator = file.find_last_of(kPathSeparators);
  if (separator == PathView::npos) {
    return {};
  }
  const std::size_t last = file.find_last_not_of(kPathSeparators, separator);
  return Path(file.substr(0, last == PathView::npos ? separator + 1 : last + 1));
}

Path PathIn(PathView folder, std::string_view name) {
  Path path(folder);
  path += kPathSeparators.front();
  path.append(name.begin(), name.end());
  return path;
}

}  // namespace platform
