/*
 * Takes polling and decoding from Rinnert, changing only the model's name.
 */
#include "ZIVoBALMuller.h"

TZIVoBALMuller::TZIVoBALMuller(QObject* AOwner) : TZIVoBALRinnert(AOwner) { fpModeloStr = QStringLiteral("Muller"); }
