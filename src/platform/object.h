// TObject: the root of every class whose instances a list may own and destroy.
//
// A list that owns objects destroys its items through this virtual destructor, so every record
// kept in an owning list derives from TObject. Items travel through the lists as void*; they
// must always be converted to TObject* before they become void*, and back the same way.
#pragma once

namespace quibrel {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
};

}  // namespace quibrel
