#pragma once
// The desktop build's own test ads. A load is answered after the settings' delay (real seconds),
// filled at the settings' rate from a generator of its own with a fixed seed, so runs repeat. A
// shown ad goes to the SDK's screen (the full-screen card); with no screen it runs to its end and
// closes at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/ad_sdk.h"

namespace engine {

class TestAdBackend final : public AdBackend {
 public:
  void Load(AdSdk& sdk, const std::shared_ptr<AdState>& ad) override;
  void Show(AdSdk& sdk, const std::shared_ptr<AdState>& ad) override;
  void Update(AdSdk& sdk, float unscaledDelta) override;

 private:
  bool DrawFill(float rate);
  struct Loading {
    std::weak_ptr<AdState> ad;
    float left;
  };
  std::vector<Loading> loading_;
  uint64_t random_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace engine
