#pragma once
// A fixed "now" for the tests of routines that read the platform's clock.

#include "DateTime.h"

namespace testsupport {

// Fixes the platform's "now" for a scope and gives the system's clock back afterwards.
class RelogioFixo {
public:
    explicit RelogioFixo(TDateTime agora) { plat::FixaRelogio(agora); }
    ~RelogioFixo() { plat::FixaRelogio(std::nullopt); }
    RelogioFixo(const RelogioFixo &) = delete;
    RelogioFixo &operator=(const RelogioFixo &) = delete;
};

} // namespace testsupport
