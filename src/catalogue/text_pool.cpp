// The character arrays of the compiled tables, by PoolId.
#include "catalogue/text_pool.h"

namespace setxfer {

const char* const* const kPoolText[static_cast<size_t>(PoolId::Count)] = {
    &kPoolCharsSystemSetup,   &kPoolCharsGroups21To27tn, &kPoolCharsGroups32To5027, &kPoolCharsGroups51nTo60fl,
    &kPoolCharsGroups64bTo81r, &kPoolCharsGroups87ToXprl, &kPoolCharsTrelaySequences,
};

}  // namespace setxfer
