// A private temporary folder (mode 0700, from mkdtemp) that is removed with everything
// in it when its owner goes away.
#pragma once

#include <string>

class TempFolder {
 public:
  TempFolder() = default;
  ~TempFolder();
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Creates a fresh folder in the system's temporary directory; false on failure.
  bool Create();
  const std::string& path() const { return path_; }
  bool valid() const { return !path_.empty(); }

 private:
  void Remove();
  std::string path_;
};
