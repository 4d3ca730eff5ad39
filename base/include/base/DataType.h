#pragma once
// Base of the value types, points, strings, lists and geometry objects.
#include <base/HovedObjekt.h>
#include <base/basetypes_export.h>

class BASETYPES_API DataType : public HovedObjekt {
 public:
  DataType();
  DataType(const DataType& other) = default;
  DataType& operator=(const DataType& other) = default;
  ~DataType() override;

 protected:
  // Runs once after every operation that changed the value, so that a
  // subclass can keep derived state up to date. Does nothing here.
  virtual void UtforEtterInit();  // slot 16
};
