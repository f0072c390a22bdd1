#pragma once
// IShootable: what the harpoon and the diver ask of a catchable fish or gem.

class IShootable {
 public:
  virtual ~IShootable() = default;
  // The harpoon has struck this object.
  virtual void HarpoonHit() = 0;
  // The harpoon has brought this object back to the diver.
  virtual void Collect() = 0;
  // What the trace calls this catch: "fish" or "gem" (a gem says so).
  virtual const char* CatchKind() const { return "fish"; }
};
