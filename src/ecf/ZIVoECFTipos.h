#pragma once

// The enumerations of the fiscal printer interface, the exceptions of the driver
// layer, the formatting tag groups and what a driver needs of an owner other than
// the fiscal printer component.

#include <QString>
#include <QStringList>

#include <functional>

#include "Exception.h"

class QObject;
class TZIVoDevice;
class TZIVoECF;
class TZIVoECFClass;

// ---------------------------------------------------------------------------
// Enumerations (the order of the values is part of the interface)

// The printer families; the component creates the driver of the chosen one.
enum TZIVoECFModelo : int {
    ecfNenhum,
    ecfNaoFiscal,
    ecfBematech,
    ecfSweda,
    ecfDaruma,
    ecfSchalter,
    ecfMecaf,
    ecfYanco,
    ecfDataRegis,
    ecfUrano,
    ecfICash,
    ecfQuattro,
    ecfFiscNET,
    ecfEpson,
    ecfNCR,
    ecfSwedaSTX,
    ecfEscECF,
    ecfECFVirtual
};

enum TZIVoECFEstado {
    estNaoInicializada,  // driver not active
    estDesconhecido,     // active, state not read yet
    estLivre,            // free
    estVenda,            // coupon open, selling
    estPagamento,        // coupon in payment
    estRelatorio,        // management report or linked receipt open
    estBloqueada,        // today's Redução Z done, blocked until 00:00
    estRequerZ,          // a previous day's Redução Z is pending
    estRequerX,          // an X reading is required at the start of the day
    estNaoFiscal         // non-fiscal receipt open
};

// Document kinds of the detail memory.
enum TZIVoECFTipoDocumento {
    docRZ,
    docLX,
    docCF,
    docCFBP,
    docCupomAdicional,
    docCFCancelamento,
    docCCD,
    docAdicionalCCD,
    docSegViaCCD,
    docReimpressaoCCD,
    docEstornoCCD,
    docCNF,
    docCNFCancelamento,
    docSangria,
    docSuprimento,
    docEstornoPagto,
    docRG,
    docLMF,
    docTodos,
    docNenhum
};

// A set of document kinds.
class TZIVoECFTipoDocumentoSet {
public:
    TZIVoECFTipoDocumentoSet() = default;
    TZIVoECFTipoDocumentoSet(std::initializer_list<TZIVoECFTipoDocumento> Tipos)
    {
        for (TZIVoECFTipoDocumento t : Tipos)
            Inclui(t);
    }
    bool Contem(TZIVoECFTipoDocumento Tipo) const { return fpBits & (1u << Tipo); }
    void Inclui(TZIVoECFTipoDocumento Tipo) { fpBits |= 1u << Tipo; }
    void Exclui(TZIVoECFTipoDocumento Tipo) { fpBits &= ~(1u << Tipo); }
    bool Vazio() const { return fpBits == 0; }
    bool operator==(const TZIVoECFTipoDocumentoSet&) const = default;

private:
    quint32 fpBits = 0;
};

// Purpose of a memory file.
enum TZIVoECFFinalizaArqMFD { finMF, finMFD, finTDM, finRZ, finRFD, finNFP, finNFPTDM, finSintegra, finSPED };
// Counter of a range.
enum TZIVoECFTipoContador { tpcCOO, tpcCRZ };
// Range of a binary download.
enum TZIVoECFTipoDownloadMFD { tdmfdTotal, tdmfdData, tdmfdCOO };
// Kind of passenger ticket.
enum TZIVoECFTipoBilhete {
    tbRodIntermun,
    tbFerIntermun,
    tbAquIntermun,
    tbRodInterest,
    tbFerInterest,
    tbAquInterest,
    tbRodInternac,
    tbFerInternac,
    tbAquInternac
};
// Alignment of a promotional picture.
enum TZIVoAlinhamento { alDireita, alEsquerda, alCentro };
// Cheque printing progress.
enum TZIVoECFCHQEstado { chqIdle, chqPosicione, chqImprimindo, chqFimImpressao, chqRetire, chqAutenticacao };

// State of the wait window (see TZIVoECFClass::FormMsgDoProcedure).
enum TZIVoFormMsgEstado { fmsNenhum, fmsProcessando, fmsConcluido, fmsAbortado };

// The value's name as written in the code ("estPagamento"), for messages and logs;
// the number for a value outside the enumeration.
QString NomeEnum(TZIVoECFModelo Valor);
QString NomeEnum(TZIVoECFEstado Valor);
QString NomeEnum(TZIVoECFTipoDocumento Valor);
QString NomeEnum(TZIVoECFFinalizaArqMFD Valor);
QString NomeEnum(TZIVoECFTipoContador Valor);
QString NomeEnum(TZIVoECFTipoDownloadMFD Valor);
QString NomeEnum(TZIVoECFTipoBilhete Valor);
QString NomeEnum(TZIVoAlinhamento Valor);
QString NomeEnum(TZIVoECFCHQEstado Valor);

// ---------------------------------------------------------------------------
// Exceptions of the driver layer; each carries only its message.

class EZIVoECFErro : public Exception {
public:
    using Exception::Exception;
};
// An operation the model or the current state does not allow.
class EZIVoECFCMDInvalido : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// The printer cannot be written to or is not on line.
class EZIVoECFSemResposta : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// Paper end.
class EZIVoECFSemPapel : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// No complete reply within the time-out.
class EZIVoECFTimeOut : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// A command while the port is not open.
class EZIVoECFNaoInicializado : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// A command while another one still waits for its reply.
class EZIVoECFOcupado : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// The printer's own memory (its counters, grand total and Z's, as the plain-printer
// emulator keeps them in its state file) is missing, damaged or not where the printer
// keeps it: the printer is not used until it is mended.
class EZIVoECFMemoriaInvalida : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};

// ---------------------------------------------------------------------------

// What a driver needs of a component other than TZIVoECF that owns it (the virtual
// printer): such a driver has no device, and reaches the fiscal printer component
// through the owner. The owner is a QObject that also derives from this.
class IZIVoECFVirtual {
public:
    virtual ~IZIVoECFVirtual() = default;
    // The fiscal printer component linked to the owner; null when none.
    virtual TZIVoECF* ECF() const = 0;
    // The driver the owner keeps, which a component linked to it takes under the model
    // ecfECFVirtual (the component never frees it); null when none.
    virtual TZIVoECFClass* ECFVirtualClass() const { return nullptr; }
    // The component that takes that driver hands it its device.
    virtual void AtribuiDevice(TZIVoDevice* Device) { (void)Device; }
    // A fiscal printer component that links this owner (its ECFVirtual) tells it to point
    // to that component, and to none when the link is undone.
    virtual void AtribuiECF(TZIVoECF* ECF) { (void)ECF; }
};

// The fiscal printer's formatting tags (see TZIVoTagProcessor), in four groups, each in
// the order the component registers them, with their help texts of the same positions.
enum TZIVoECFGrupoTags {
    gtCaracter,     // 13 plain tags of character format, "<e>" to "</fn>"
    gtLinha,        // 3 plain line tags: "</linha_simples>", "</linha_dupla>", "</pular_linhas>"
    gtAlinhamento,  // 3 block tags: "<ad>", "<ae>", "<ce>"
    gtCodBarras     // 16 block tags of bar codes, "<ean8>" to "<qrcode>"
};
const QStringList& TagsECF(TZIVoECFGrupoTags Grupo);
const QStringList& AjudaTagsECF(TZIVoECFGrupoTags Grupo);

using TZIVoNotifyEvent = std::function<void(QObject* Sender)>;
