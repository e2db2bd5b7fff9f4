#pragma once
// libgcrypt must be set up once per process before its first use; the preset cipher and the
// digests of the shipped presets call this first. Any thread.

namespace dezimo {

void initialiseLibgcrypt();

}  // namespace dezimo
