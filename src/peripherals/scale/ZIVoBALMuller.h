#pragma once

#include "ZIVoBALRinnert.h"

// Muller: as Rinnert; a reply without its final ETX reads the same as with it.
class TZIVoBALMuller : public TZIVoBALRinnert {
public:
    explicit TZIVoBALMuller(QObject* AOwner);
};
