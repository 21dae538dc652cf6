/*
 * Turns a model number into a driver object and forwards the printing calls to that driver. The
 * component owns the port, the layout table and the current driver; the driver borrows the first
 * two through raw pointers. Drivers come from factories, where a registered one wins over the
 * built-in class. A model change builds the new driver, moves the cheque fields over and drops the
 * old one. Printing goes through one wrapper that opens the port when needed and puts the
 * activation back. A model must be set before activation, and cannot change until the component is
 * inactive again.
 */
#include "ZIVoCHQ.h"

#include "Exception.h"
#include "ZIVoCHQBematech.h"
#include "ZIVoCHQChronos.h"
#include "ZIVoCHQElgin.h"
#include "ZIVoCHQImpressoraComum.h"
#include "ZIVoCHQImpressoraECF.h"
#include "ZIVoCHQPerto.h"
#include "ZIVoCHQSchalter.h"
#include "ZIVoCHQSotomaq.h"
#include "ZIVoCHQUrano.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QHash>

namespace {

QHash<int, TZIVoCHQFabricaDriver>& Fabricas()
{
    // Built on first use, so a registration made while other static objects are still being
    // initialised finds the map ready.
    static QHash<int, TZIVoCHQFabricaDriver> f;
    return f;
}

// Indexed by the enum value, so the order must follow TZIVoCHQModelo.
const char* const NomesModelos[] = {"chqNenhuma", "chqImpressoraECF", "chqImpressoraComum", "chqBematech", "chqChronos",
                                    "chqSchalter", "chqPerto",        "chqSotomaq",         "chqUrano",    "chqElgin"};

}  // namespace

QString NomeModeloCHQ(TZIVoCHQModelo Modelo)
{
    return Modelo >= chqNenhuma && Modelo <= chqElgin ? QString::fromLatin1(NomesModelos[Modelo])
                                                      : QString::number(int(Modelo));
}

void RegistraDriverCHQ(TZIVoCHQModelo Modelo, TZIVoCHQFabricaDriver Fabrica)
{
    if (Fabrica)
        Fabricas().insert(int(Modelo), std::move(Fabrica));
    else
        Fabricas().remove(int(Modelo));
}

template <class D>
TZIVoCHQFabricaDriver Fabrica()
{
    return [](TZIVoCHQ* Dono) -> TZIVoCHQClass* { return new D(Dono); };
}

TZIVoCHQFabricaDriver FabricaDriverCHQ(TZIVoCHQModelo Modelo)
{
    // Tested before the registry, so a driver registered for chqNenhuma is stored but not handed
    // out.
    if (Modelo == chqNenhuma)
        return Fabrica<TZIVoCHQClass>();
    if (Fabricas().contains(int(Modelo)))
        return Fabricas().value(int(Modelo));
    switch (Modelo) {
    case chqImpressoraECF:
        return Fabrica<TZIVoCHQImpressoraECF>();
    case chqImpressoraComum:
        return Fabrica<TZIVoCHQImpressoraComum>();
    case chqBematech:
        return Fabrica<TZIVoCHQBematech>();
    case chqChronos:
        return Fabrica<TZIVoCHQChronos>();
    case chqSchalter:
        return Fabrica<TZIVoCHQSchalter>();
    case chqPerto:
        return Fabrica<TZIVoCHQPerto>();
    case chqSotomaq:
        return Fabrica<TZIVoCHQSotomaq>();
    case chqUrano:
        return Fabrica<TZIVoCHQUrano>();
    case chqElgin:
        return Fabrica<TZIVoCHQElgin>();
    default:
        // The empty function is the "no driver" answer that SetModelo tests for.
        return {};
    }
}

TZIVoCHQ::TZIVoCHQ(QObject* Owner)
    : QObject(Owner), fsDevice(std::make_unique<TZIVoDevice>()), fsModelosCheque(std::make_unique<TZIVoCHQModelos>())
{
    fsDevice->SetPorta(QStringLiteral("COM1"));
    fsDevice->SetTimeOut(1);
    // The driver's constructor casts this back to TZIVoCHQ and takes its device and layout table,
    // so both must exist by now.
    fsCHQ.reset(new TZIVoCHQClass(this));
}

TZIVoCHQ::~TZIVoCHQ()
{
    // An exception leaving a destructor would end the program. The members then go in reverse
    // order of declaration, the driver before the port and table it points to.
    try {
        Desativar();
    } catch (const Exception&) {
        // The port closes with the device anyway.
    }
    if (fsLigacaoECF)
        disconnect(fsLigacaoECF);
}

QString TZIVoCHQ::Porta() const { return fsDevice->Porta(); }

void TZIVoCHQ::SetPorta(const QString& Valor)
{
    fsDevice->SetPorta(fsModelo == chqImpressoraECF ? QString() : Valor);
}

void TZIVoCHQ::SetModelo(TZIVoCHQModelo Valor)
{
    if (Valor == fsModelo)
        return;
    if (fsAtivo)
        throw Exception(QStringLiteral("Não é possível mudar o Modelo com ZIVoCHQ Ativo"));
    // Looked up before the current driver is touched, so a refusal keeps it and its fields.
    const TZIVoCHQFabricaDriver fabrica = FabricaDriverCHQ(Valor);
    if (!fabrica)
        throw Exception(QStringLiteral("Impressora de cheques sem driver: %1").arg(NomeModeloCHQ(Valor)));
    // The old driver stays alive until its fields are copied, and comes back if the new one cannot
    // be built. fsCHQ is null while the factory runs, so a driver's constructor must not use the
    // component's field accessors.
    std::unique_ptr<TZIVoCHQClass> anterior = std::move(fsCHQ);
    try {
        fsCHQ.reset(fabrica(this));
    } catch (...) {
        fsCHQ.reset(anterior.release());
        throw;
    }
    // The stored bytes go over as they are: converting them again would spoil a
    // text already in a code page.
    fsCHQ->fpPaginaDeCodigo = anterior->fpPaginaDeCodigo;
    fsCHQ->fpCidade = anterior->fpCidade;
    fsCHQ->fpFavorecido = anterior->fpFavorecido;
    fsCHQ->fpObservacao = anterior->fpObservacao;
    fsCHQ->fpBanco = anterior->fpBanco;
    fsCHQ->fpValor = anterior->fpValor;
    fsCHQ->fpData = anterior->fpData;
    fsModelo = Valor;
    // SetECF(nullptr) cannot lead back here, since it calls SetModelo only for a printer that is
    // not null.
    if (Valor == chqImpressoraECF)
        fsDevice->SetPorta(QString());
    else
        SetECF(nullptr);
}

void TZIVoCHQ::SetECF(TZIVoECF* Valor)
{
    if (Valor == fsECF)
        return;
    // Comes before the link is changed: if the component is active with another model this raises
    // and the old link stays.
    if (Valor)
        SetModelo(chqImpressoraECF);
    if (fsLigacaoECF)
        disconnect(fsLigacaoECF);
    fsECF = Valor;
    // The driver holds its own copy of the pointer, so both are always set together.
    fsCHQ->fpECF = Valor;
    if (Valor)
        fsLigacaoECF = Liga(Valor, &QObject::destroyed, this, &TZIVoCHQ::EcfDestruido);
}

void TZIVoCHQ::EcfDestruido()
{
    // Qt removes the connection along with its sender; only the handle and the two pointers are
    // left to clear.
    fsLigacaoECF = QMetaObject::Connection();
    fsECF = nullptr;
    fsCHQ->fpECF = nullptr;
}

void TZIVoCHQ::Ativar()
{
    if (fsAtivo)
        return;
    if (fsModelo == chqNenhuma)
        throw Exception(QStringLiteral("Modelo não definido"));
    // fsAtivo is set only after the driver has succeeded, so a failed opening leaves the component
    // inactive.
    fsCHQ->Ativar();
    fsAtivo = true;
}

void TZIVoCHQ::Desativar()
{
    if (!fsAtivo)
        return;
    fsCHQ->Desativar();
    fsAtivo = false;
}

template <class F>
auto TZIVoCHQ::ComPortaAberta(F Operacao) -> decltype(Operacao())
{
    // Found inactive, the component opens, runs the operation and closes; found active, both
    // SetAtivo calls do nothing. A failed opening is outside the try and goes straight to the
    // caller.
    const bool estava = fsAtivo;
    SetAtivo(true);
    try {
        if constexpr (std::is_void_v<decltype(Operacao())>) {
            Operacao();
            SetAtivo(estava);
        } else {
            // The result is kept in r so that the port can close before it is returned. An error
            // in that closing also reaches the catch, which tries once more.
            auto r = Operacao();
            SetAtivo(estava);
            return r;
        }
    } catch (...) {
        // The activation goes back also when the driver fails; the driver's error counts.
        try {
            SetAtivo(estava);
        } catch (const Exception&) {
        }
        // The inner handler has ended, so this raises the first error again, not one from the
        // closing.
        throw;
    }
}

bool TZIVoCHQ::ChequePronto()
{
    return ComPortaAberta([this] { return fsCHQ->ChequePronto(); });
}

void TZIVoCHQ::ImprimirCheque()
{
    ComPortaAberta([this] { fsCHQ->ImprimirCheque(); });
}

void TZIVoCHQ::ImprimirLinha(const QString& AString)
{
    ComPortaAberta([&] { fsCHQ->ImprimirLinha(AString); });
}

void TZIVoCHQ::ImprimirVerso(const QStringList& AStringList)
{
    ComPortaAberta([&] { fsCHQ->ImprimirVerso(AStringList); });
}

void TZIVoCHQ::TravarCheque()
{
    ComPortaAberta([this] { fsCHQ->TravarCheque(); });
}

void TZIVoCHQ::DestravarCheque()
{
    ComPortaAberta([this] { fsCHQ->DestravarCheque(); });
}
