/*
 * Keeps a registry of USB library classes and connects the chosen one to the printer's device.
 * Classes must be registered before PreparaHook, which picks one by brand, creates and initialises
 * it, and installs the callbacks the device uses to open, close, write and read. The base hook
 * tracks two states, initialised and connected: Init must come before Open, and data transfer
 * requires an open connection.
 */
#include "ZIVoEscPosHook.h"

#include "ZIVoPosPrinter.h"

namespace {

std::vector<TZIVoPosPrinterHookClass>& Registro()
{
    // Built on the first call, so classes registered during static initialisation find the list
    // ready.
    static std::vector<TZIVoPosPrinterHookClass> classes;
    return classes;
}

}  // namespace

const std::vector<TZIVoPosPrinterHookClass>& ClassesHook() { return Registro(); }

void RegistrarClasseHook(const TZIVoPosPrinterHookClass& Classe) { Registro().push_back(Classe); }

void LimparClassesHook() { Registro().clear(); }

// ---------------------------------------------------------------- the adapter

TZIVoPosPrinterHook::TZIVoPosPrinterHook() = default;

TZIVoPosPrinterHook::~TZIVoPosPrinterHook()
{
    try {
        // Virtual calls made from here reach this class's versions, not those of a derived class
        // already destroyed. Exceptions must not leave a destructor.
        Shutdown();
    } catch (...) {
        // a library that fails to close at the end is of no concern any more
    }
}

void TZIVoPosPrinterHook::VerificarInicializada()
{
    if (!Initialized())
        throw EZIVoPosPrinterHook(QStringLiteral("%1 não foi inicializada").arg(NomeClasse()));
}

void TZIVoPosPrinterHook::VerificarConectada()
{
    if (!Connected())
        throw EZIVoPosPrinterHook(QStringLiteral("Não conectado a impressora %1").arg(fpPrinterName));
}

void TZIVoPosPrinterHook::CarregarBiblioteca() {}

bool TZIVoPosPrinterHook::DescarregarBiblioteca()
{
    return true;
}

void TZIVoPosPrinterHook::Init()
{
    if (fpInitialized)
        return;
    // The flag follows the load, so a library that fails to load leaves the hook uninitialised and
    // Init can be tried again.
    CarregarBiblioteca();
    fpInitialized = true;
    fpConnected = false;
    fpPort.clear();
}

void TZIVoPosPrinterHook::Shutdown()
{
    if (!fpInitialized)
        return;
    // The connection is closed while the library is still loaded.
    Close();
    DescarregarBiblioteca();
    fpInitialized = false;
}

void TZIVoPosPrinterHook::Open(const QString& APort)
{
    if (fpConnected)
        return;
    const QString prefixo = APort.left(3).toUpper();
    // A port such as "usb:abc" is kept as plain "USB". The size check stops an empty or shorter
    // port from matching as part of the list.
    fpPort = prefixo.size() == 3 && QStringLiteral("USB|DLL").contains(prefixo) ? QStringLiteral("USB") : APort;
    VerificarInicializada();
    fpConnected = true;
}

void TZIVoPosPrinterHook::Close()
{
    if (!fpConnected)
        return;
    fpPort.clear();
    fpConnected = false;
}

void TZIVoPosPrinterHook::WriteData(const QByteArray&)
{
    VerificarConectada();
}

QByteArray TZIVoPosPrinterHook::ReadData(int, int)
{
    VerificarConectada();
    return QByteArray();
}

// ---------------------------------------------------------------- the component's side

void TZIVoPosPrinter::LiberaHook()
{
    // The callbacks hold a raw pointer to the hook, so they are removed before it is destroyed.
    fDevice->HookAtivar = nullptr;
    fDevice->HookDesativar = nullptr;
    fDevice->HookEnviaString = nullptr;
    fDevice->HookLeString = nullptr;
    fHook.reset();
    fHookMarca.clear();
}

void TZIVoPosPrinter::PreparaHook()
{
    const QString porta = Porta();
    const qsizetype doisPontos = porta.indexOf(u':');
    // " abc " after the colon becomes "ABC". With no colon, or nothing after it, the first
    // registered class able to initialise supplies the brand.
    QString marca = doisPontos >= 0 ? porta.mid(doisPontos + 1).toUpper().trimmed() : QString();
    if (marca.isEmpty()) {
        for (const TZIVoPosPrinterHookClass& c : ClassesHook())
            if (c.CanInitilize()) {
                marca = c.Brand();
                break;
            }
        if (marca.isEmpty())
            throw EPosPrinterException(QStringLiteral("Nenhuma biblioteca de modo USB encontrada"));
    }
    if (fHook) {
        // The same brand keeps the current hook and its connection; another brand releases it
        // first.
        if (fHookMarca == marca)
            return;
        LiberaHook();
    }
    const TZIVoPosPrinterHookClass* classe = nullptr;
    for (const TZIVoPosPrinterHookClass& c : ClassesHook())
        if (c.Brand() == marca) {
            classe = &c;
            break;
        }
    if (!classe)
        throw EPosPrinterException(QStringLiteral("Marca ") + marca + QStringLiteral(", não tem suporte em modo USB"));

    fHook.reset(classe->Create());
    fHookMarca = marca;
    // The hook decides the printer model, replacing the one selected before.
    SetModelo(TZIVoPosPrinterModelo(fHook->PosPrinterModel()));
    fHook->Init();

    TZIVoPosPrinterHook* hook = fHook.get();
    fDevice->HookAtivar = [hook](const QString& APorta) { hook->Open(APorta); };
    fDevice->HookDesativar = [hook](const QString&) { hook->Close(); };
    fDevice->HookEnviaString = [hook](const QByteArray& ADados) { hook->WriteData(ADados); };
    fDevice->HookLeString = [hook](int NumBytes, int ATimeOut) { return hook->ReadData(NumBytes, ATimeOut); };
}
