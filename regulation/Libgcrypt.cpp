/*
 * Runs libgcrypt's version check and finishes its initialisation once per process, however many
 * threads call it.
 */
#include "regulation/Libgcrypt.h"

#include <gcrypt.h>

#include <mutex>

namespace dezimo {

void initialiseLibgcrypt() {
    static std::once_flag once;
    std::call_once(once, [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

}  // namespace dezimo
