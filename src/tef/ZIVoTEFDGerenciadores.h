#pragma once

// The clients of the payment managers that run as programs of their own and talk
// only through request, status and response files; each sets its kind, name, files
// and program.

#include "ZIVoTEFDClass.h"

class TZIVoTEFDDial : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDDial(QObject* AOwner);
};

class TZIVoTEFDDisc : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDDisc(QObject* AOwner);
};

class TZIVoTEFDHiper : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDHiper(QObject* AOwner);
};

class TZIVoTEFDGpu : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDGpu(QObject* AOwner);
};

// Its program is found through the environment's program folders; a CRT or CNF sent
// while payments are pending carries 099-000 = "1".
class TZIVoTEFDAuttar : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDAuttar(QObject* AOwner);
    void FinalizarRequisicao() override;
};

class TZIVoTEFDGoodCard : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDGoodCard(QObject* AOwner);
};

class TZIVoTEFDFoxWin : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDFoxWin(QObject* AOwner);
};

class TZIVoTEFDPetroCard : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDPetroCard(QObject* AOwner);
};

class TZIVoTEFDCrediShop : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDCrediShop(QObject* AOwner);
};

class TZIVoTEFDConvCard : public TZIVoTEFDClassTXT {
public:
    explicit TZIVoTEFDConvCard(QObject* AOwner);
};
