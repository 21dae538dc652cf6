// The makers' library files of an ESC/ECF printer: a driver of the detected maker is lent
// the component's device for one call, then every device setting is put back and this
// driver activated again.

#include "ZIVoECFEscECF.h"

#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFBematech.h"
#include "ZIVoECFDaruma.h"
#include "ZIVoECFEpson.h"

// Runs the makers' library operations through a temporary Bematech, Daruma or Epson driver. Each
// public operation hands ComECFMarca two closures: one for the maker's driver, one for the base
// class when the maker is none of the three. ComECFMarca takes the driver from CriarECFMarca,
// deactivates this one, runs the closure and ends in LiberarECFMarca on success and on failure
// alike. The two halves share fsConfigDevice, the copy of the device settings, and fsDeviceParams,
// so a successful creation has to be matched by a release.
std::unique_ptr<TZIVoECFClass> TZIVoECFEscECF::CriarECFMarca()
{
    // Only the Epson branch fills this text again, so a value left by an earlier call cannot reach
    // another maker.
    fsDeviceParams.clear();
    TZIVoDevice* dev = Device();
    // The maker's driver resets the shared device when it is built and changes it after:
    // every setting is kept to be put back.
    fsConfigDevice = TConfigDevice();
    if (dev) {
        // Salva tells LiberarECFMarca that the copy is real. Without a device it stays at its
        // default and nothing is written back.
        fsConfigDevice.Salva = true;
        fsConfigDevice.Porta = dev->Porta();
        fsConfigDevice.Baud = dev->Baud();
        fsConfigDevice.Data = dev->Data();
        fsConfigDevice.Paridade = dev->Parity();
        fsConfigDevice.Parada = dev->Stop();
        fsConfigDevice.HandShake = dev->HandShake();
        fsConfigDevice.HardFlow = dev->HardFlow();
        fsConfigDevice.SoftFlow = dev->SoftFlow();
        fsConfigDevice.TimeOutMs = dev->TimeOutMilissegundos();
    }
    std::unique_ptr<TZIVoECFClass> marca;
    if (IsBematech())
        marca = std::make_unique<TZIVoECFBematech>(Owner());
    else if (IsDaruma()) {
        // Kept in its own typed pointer because SetModoEscECF is called on the Daruma class before
        // the driver is handed on as the base type.
        auto daruma = std::make_unique<TZIVoECFDaruma>(Owner());
        daruma->SetModoEscECF(true);
        if (dev)
            dev->SetBaud(115200);
        marca = std::move(daruma);
    } else if (IsEpson()) {
        marca = std::make_unique<TZIVoECFEpson>(Owner());
        if (dev) {
            // The device is closed before its port and speed change. The text in fsDeviceParams is
            // built before SetPorta, so it still names the real port, followed by a colon and the
            // device's own settings.
            dev->Desativar();
            fsDeviceParams = fsConfigDevice.Porta + u':' + dev->DeviceToString();
            dev->SetPorta(QStringLiteral("USB"));
            dev->SetBaud(115200);
        }
    }
    // With no maker's driver the copy is dropped, since no release will follow and the device
    // settings were not changed here.
    if (!marca) {
        fsConfigDevice = TConfigDevice();
        return marca;
    }
    marca->SetPathDLL(PathDLL());
    marca->SetArqLOG(ArqLOG());
    return marca;
}

void TZIVoECFEscECF::LiberarECFMarca(std::unique_ptr<TZIVoECFClass> Marca)
{
    // The maker's driver is destroyed first, so whatever its end does to the shared device happens
    // before the settings are put back.
    Marca.reset();
    TZIVoDevice* dev = Device();
    if (dev && fsConfigDevice.Salva) {
        // An open device is closed before its port and line settings are rewritten.
        if (dev->Ativo())
            dev->Desativar();
        dev->SetPorta(fsConfigDevice.Porta);
        dev->SetBaud(fsConfigDevice.Baud);
        dev->SetData(fsConfigDevice.Data);
        dev->SetParity(TZIVoParidade(fsConfigDevice.Paridade));
        dev->SetStop(TZIVoStopBits(fsConfigDevice.Parada));
        dev->SetHandShake(TZIVoHandShake(fsConfigDevice.HandShake));
        dev->SetHardFlow(fsConfigDevice.HardFlow);
        dev->SetSoftFlow(fsConfigDevice.SoftFlow);
        dev->SetTimeOutMilissegundos(fsConfigDevice.TimeOutMs);
    }
    // The copy is emptied before Ativar, so it cannot be applied a second time. Ativar then
    // identifies the printer again over the restored settings.
    fsConfigDevice = TConfigDevice();
    fsDeviceParams.clear();
    Ativar();
}

void TZIVoECFEscECF::ComECFMarca(const std::function<void(TZIVoECFClass&)>& Operacao,
                                 const std::function<void()>& Base)
{
    std::unique_ptr<TZIVoECFClass> marca = CriarECFMarca();
    // Base runs with this driver still active and the device untouched, because Desativar is
    // reached only when there is a maker's driver to use.
    if (!marca) {
        Base();
        return;
    }
    try {
        // This driver lets go of the shared device before the maker's driver works with it. The
        // call is inside the try, so a failure here also leads to the release.
        Desativar();
        Operacao(*marca);
    } catch (...) {
        // The failure reaches the caller once the device is back; a failed reactivation
        // takes its place.
        LiberarECFMarca(std::move(marca));
        throw;
    }
    LiberarECFMarca(std::move(marca));
}

void TZIVoECFEscECF::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                    const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    // The closures capture by reference, which holds because ComECFMarca runs them before it
    // returns. The class name in front of the base call prevents it from dispatching back to this
    // override and recursing.
    ComECFMarca([&](TZIVoECFClass& M) { M.EspelhoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos); },
                [&] { TZIVoECFClass::EspelhoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos); });
}

void TZIVoECFEscECF::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                    TZIVoECFTipoDocumentoSet Documentos)
{
    ComECFMarca([&](TZIVoECFClass& M) { M.EspelhoMFD_DLL(COOInicial, COOFinal, NomeArquivo, Documentos); },
                [&] { TZIVoECFClass::EspelhoMFD_DLL(COOInicial, COOFinal, NomeArquivo, Documentos); });
}

void TZIVoECFEscECF::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                    const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                    TZIVoECFFinalizaArqMFD Finalidade)
{
    ComECFMarca(
        [&](TZIVoECFClass& M) { M.ArquivoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos, Finalidade); },
        [&] { TZIVoECFClass::ArquivoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos, Finalidade); });
}

void TZIVoECFEscECF::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                    TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                    TZIVoECFTipoContador TipoContador)
{
    ComECFMarca(
        [&](TZIVoECFClass& M) {
            M.ArquivoMFD_DLL(ContInicial, ContFinal, NomeArquivo, Documentos, Finalidade, TipoContador);
        },
        [&] {
            TZIVoECFClass::ArquivoMFD_DLL(ContInicial, ContFinal, NomeArquivo, Documentos, Finalidade, TipoContador);
        });
}

void TZIVoECFEscECF::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    ComECFMarca([&](TZIVoECFClass& M) { M.ArquivoMF_Binario_DLL(NomeArquivo); },
                [&] { TZIVoECFClass::ArquivoMF_Binario_DLL(NomeArquivo); });
}

void TZIVoECFEscECF::ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                            const QByteArray& StrInicial, const QByteArray& StrFinal)
{
    ComECFMarca([&](TZIVoECFClass& M) { M.ArquivoMFD_Binario_DLL(Tipo, NomeArquivo, StrInicial, StrFinal); },
                [&] { TZIVoECFClass::ArquivoMFD_Binario_DLL(Tipo, NomeArquivo, StrInicial, StrFinal); });
}

void TZIVoECFEscECF::PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                      const QString& DirArquivos, const QString& NumeroSerie)
{
    // The serial number is settled before the device is lent: inside the closure this driver is
    // already deactivated and could not ask the printer. A blank argument, spaces included,
    // selects the printer's own number.
    const QString serie = Trim(NumeroSerie).isEmpty() ? NumSerie() : NumeroSerie;
    ComECFMarca([&](TZIVoECFClass& M) { M.PafMF_GerarCAT52(DataInicial, DataFinal, DirArquivos, serie); },
                [&] { TZIVoECFClass::PafMF_GerarCAT52(DataInicial, DataFinal, DirArquivos, serie); });
}
