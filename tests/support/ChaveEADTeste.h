#pragma once

#include "Ambiente.h"
#include "Caminhos.h"
#include "EAD.h"

#include <QFile>

// The legal-file signer's key for the sale screen's tests (a test key of its own, made
// for these tests only), and the authenticated-files list the screen's creation writes
// into the program folder removed again. Lives as long as the test.
class TChaveEADTeste {
public:
    TChaveEADTeste()
    {
        TEAD_Class::ChaveParte1 = QStringLiteral(
            "C8F5DA99C2B1A23659C8A7EFC7E68BC8181E1457829F9DFA75A6842BE9B1D54BEA01A735A8753D5568DD2CB6F43A5C944A3C086491C250F4464D37AE0A6E3986"
            "A26D6FA2C07CC63492E119AF3A52FFC656A1A78556E32AC8195E561B37056D835A3104D10E5DA552C28D8617C7E29BC3EC2C4048E63459E7375DABD67EA07F83");
        TEAD_Class::ChaveParte2 = QStringLiteral(
            "b054089b21d9fb1af56cbaee09d8a08dd19b92fdb5ff97fe4b7cf03c17b192162a1d8939ebb5f33b1de7f3741497a0e3fcbef01e4e46d201842dfccd1919de1e"
            "54a3839af6622167d271f6bff8e2021d149fe216e08edb096022a7715a3bc42ed302204484f579888d4b94cab50fb5c173464e970096ed38cf06721fb609d301");
    }
    ~TChaveEADTeste()
    {
        TEAD_Class::ChaveParte1.clear();
        TEAD_Class::ChaveParte2.clear();
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("ArquivoMD5.txt"));
    }
    TChaveEADTeste(const TChaveEADTeste&) = delete;
    TChaveEADTeste& operator=(const TChaveEADTeste&) = delete;
};
