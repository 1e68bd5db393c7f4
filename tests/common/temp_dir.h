// TempDir: a fresh directory under /tmp for one test, removed with everything in it afterwards.
// ScopedCurrentDir: changes the current directory for a scope and restores it.
//
// Each object owns what it changed and undoes it in its destructor, quietly: a directory that
// cannot be removed or returned to is left as it is. Not copyable; one test thread.
#pragma once

#include <string>

namespace quibrel::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + name.
  std::string File(const std::string& name) const;
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir);
  ~ScopedCurrentDir();

 private:
  std::string previous_;
};

}  // namespace quibrel::testing
