// The character arrays of the compiled tables, by PoolId.
#include "catalogue/text_pool.h"

namespace setxfer {

const char* const* const kPoolText[static_cast<size_t>(PoolId::Count)] = {
    &kPoolCharsCatalogue,
    &kPoolCharsIdentity,
};

}  // namespace setxfer
