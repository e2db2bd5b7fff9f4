/*
 * Converts a print choice to and from its stored bit mask and tests which quantity it includes.
 */
#include "report/PrintInfo.h"

namespace dezimo {

PrintInfo PrintInfo::FromBits(int bits) {
    const auto bit = [bits](int n) { return (bits & (1 << n)) != 0; };
    // The arguments follow the field order, so bit n sets the nth field; FromBits(ToBits()) gives
    // the same choice back, and bits above 7 are ignored.
    return PrintInfo{bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7)};
}

int PrintInfo::ToBits() const {
    return (option ? 1 : 0) | (selected ? 2 : 0) | (leq ? 4 : 0) | (leqK ? 8 : 0) | (peak ? 16 : 0) |
           (l120 ? 32 : 0) | (lFull ? 64 : 0) | (valSet ? 128 : 0);
}

bool PrintInfo::Includes(int messId) const {
    switch (messId) {
        case 0:
            return leq;
        case 1:
            return leqK;
        case 2:
            return peak;
        default:
            return false;
    }
}

}  // namespace dezimo
