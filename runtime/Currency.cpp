#include "Currency.h"

#include "Exceptions.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

Currency Currency::FromDouble(double value)
{
    const double scaled = std::nearbyint(value * Scale);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        throw EConvertError(u"Valor fora da faixa de Currency"_s);
    return Currency{static_cast<std::int64_t>(scaled)};
}
