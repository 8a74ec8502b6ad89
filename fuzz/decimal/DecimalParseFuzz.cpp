// Any bytes into Decimal::Parse: it either refuses them with one of its own errors or gives a value
// whose text parses back to the same value and the same text.
#include "platform/decimal/Decimal.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<engine::Decimal> tried = engine::Decimal::TryParse(text);
    engine::Decimal value;
    try {
        value = engine::Decimal::Parse(text);
    } catch (const engine::DecimalFormatError&) {
        if (tried) std::abort();
        return 0;
    } catch (const engine::DecimalOverflow&) {
        if (tried) std::abort();
        return 0;
    }
    if (!tried || *tried != value) std::abort();
    const std::string printed = value.ToString();
    const engine::Decimal again = engine::Decimal::Parse(printed);
    if (again != value || again.ToString() != printed || again.Scale() != value.Scale()) std::abort();
    try {
        const engine::Decimal sum = value + value;
        // Doubling is exact unless it ran out of digits, which shows as a smaller scale.
        if (sum.Scale() == value.Scale() && sum - value != value) std::abort();
        if (!value.IsZero() && value / value != engine::Decimal(1)) std::abort();
    } catch (const engine::DecimalOverflow&) {
    }
    return 0;
}
