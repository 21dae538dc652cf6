// The receipt printer's exchanges (status, identification, request and reply) and its
// images and logos.

#include "ZIVoPosPrinter.h"

#include "CodePage.h"
#include "Relogio.h"

#include <QIODevice>

namespace {

// Carries out the printer's two-way exchanges and sends its images and logos. For status and
// identification, PortaAberta opens the port for the duration of the call and the model object in
// fPosPrinterClass does the reading; its PedeStatus helper comes back here through TxRx, which
// sends one command and reads the reply. Images and logos go one way: the model object builds the
// bytes and ImprimirCmd takes them. Logo calls first store their arguments in fConfigLogo, which
// keeps them for later calls.
QByteArray Sistema(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }

}  // namespace

// Tells whether the device is of a kind from which a reply can be read. LerStatusImpressora
// answers stNaoSerial when it is not, while LerInfoImpressora throws.
bool TZIVoPosPrinter::PortaLeitura() const
{
    return fDevice->IsSerialPort() || fDevice->IsTCPPort() || fDevice->IsDLLPort() || fDevice->DeviceType() == dtInterna;
}

// BytesToRead has two meanings. Normally it is the number of bytes to read; with WaitForTerminator
// it is the value of the byte that ends the reply, so 0 then means "read up to a zero byte", not
// "read nothing".
QByteArray TZIVoPosPrinter::TxRx(const QByteArray& ACmd, quint8 BytesToRead, int ATimeOut, bool WaitForTerminator)
{
    fDevice->Limpar();
    GravarLog("TX -> " + ACmd, true);
    // The timeout belongs to the device and is shared with its other users, so the old value is
    // kept here and put back on both the normal and the failing way out.
    const int timeOut = fDevice->TimeOutMilissegundos();
    fDevice->SetTimeOutMilissegundos(ATimeOut);
    QByteArray resposta;
    try {
        fDevice->EnviaString(ACmd);
        Dorme(10);
        if (WaitForTerminator)
            resposta = fDevice->LeString(-1, 0, QByteArray(1, char(BytesToRead)));
        else
            resposta = fDevice->LeString(-1, BytesToRead);
    } catch (...) {
        fDevice->SetTimeOutMilissegundos(timeOut);
        throw;
    }
    fDevice->SetTimeOutMilissegundos(timeOut);
    GravarLog("RX <- " + resposta, true);
    return resposta;
}

// Opens the component and its port for an exchange, and afterwards puts both back as
// they were (a port that ControlePorta keeps closed is closed again).
namespace {
class PortaAberta {
public:
    // fEraAtivo is read in the initialiser list, before Ativar changes the answer. fAbriu is
    // worked out after Ativar, so it is true only when the port was still closed and had to be
    // opened here.
    PortaAberta(TZIVoPosPrinter& Impressora) : fImpressora(Impressora), fEraAtivo(Impressora.Ativo())
    {
        fImpressora.Ativar();
        fAbriu = !fImpressora.Device()->Ativo();
        if (fAbriu)
            fImpressora.Device()->Ativar();
    }
    ~PortaAberta()
    {
        // A destructor that lets an exception out ends the program, so failures while closing stop
        // here. If the component was inactive it is deactivated as a whole; otherwise only a port
        // opened by this object is closed.
        try {
            if (!fEraAtivo)
                fImpressora.Desativar();
            else if (fAbriu)
                fImpressora.Device()->Desativar();
        } catch (...) {
            // closing after an exchange never replaces its outcome
        }
    }

private:
    TZIVoPosPrinter& fImpressora;
    bool fEraAtivo;
    bool fAbriu = false;
};
}  // namespace

TZIVoPosPrinterStatus TZIVoPosPrinter::LerStatusImpressora(int Tentativas)
{
    // Zero or a negative number of attempts still gives one reading.
    const int tentativas = std::max(Tentativas, 1);
    GravarLog("LerStatusImpressora( " + QByteArray::number(tentativas) + " )");
    TZIVoPosPrinterStatus status;
    if (!PortaLeitura()) {
        status = {stNaoSerial};
    } else {
        try {
            // Lives only inside the try block, so the port is back in its former state before the
            // result is logged and returned.
            PortaAberta porta(*this);
            for (int i = 0; i < tentativas; ++i) {
                // Each attempt starts from an empty status; otherwise the stErroLeitura of a
                // failed attempt would survive into the next one and the loop could not stop
                // early. With three attempts, a failure followed by a good reading ends after the
                // second.
                status = TZIVoPosPrinterStatus();
                fPosPrinterClass->LerStatus(status);
                if (!status.Contem(stErroLeitura))
                    break;
            }
        } catch (const std::exception& e) {
            // a port that fails to open reads as a failed reading
            GravarLog("   " + QByteArray(e.what()));
            // An exception ends the attempts at once and replaces any flags already collected.
            status = {stErroLeitura};
        }
    }
    if (fConfigGaveta->SinalInvertido)
        status.Alterna(stGavetaAberta);
    if (!status.Vazio()) {
        QByteArray nomes = "   ";
        // Walks the enumeration by number, so stErro must stay its first value and stErroLeitura
        // its last for every flag to reach the log.
        for (int s = stErro; s <= stErroLeitura; ++s)
            if (status.Contem(TZIVoPosTipoStatus(s)))
                nomes += Sistema(NomeStatus(TZIVoPosTipoStatus(s))) + ", ";
        GravarLog(nomes);
    }
    return status;
}

QString TZIVoPosPrinter::LerInfoImpressora()
{
    GravarLog("LerInfoImpressora");
    // Declared before the check below, so the exception for an unsuitable port also passes through
    // its destructor and the component's earlier state is restored. Unlike the status reading,
    // errors here go on to the caller.
    PortaAberta porta(*this);
    if (!PortaLeitura())
        throw EPosPrinterException(QStringLiteral("Leitura de Informações só disponivel em Portas Seriais ou TCP"));
    const QString info = fPosPrinterClass->LerInfo();
    if (!info.isEmpty())
        GravarLog("   " + Sistema(info), true);
    return info;
}

// ---------------------------------------------------------------- images and logos

void TZIVoPosPrinter::ImprimirImagemStream(QIODevice& ABMPStream)
{
    GravarLog("ImprimirBMP( " + QByteArray::number(ABMPStream.size()) + " bytes )");
    ImprimirCmd(fPosPrinterClass->ComandoImprimirImagemStream(ABMPStream));
}

void TZIVoPosPrinter::ImprimirImagemArquivo(const QString& ArquivoBMP)
{
    GravarLog("ImprimirBMP( " + Sistema(ArquivoBMP) + " )");
    ImprimirCmd(fPosPrinterClass->ComandoImprimirImagemArquivo(ArquivoBMP));
}

void TZIVoPosPrinter::ImprimirImagemRasterStr(const QByteArray& ARasterStr, int AWidth, int AHeight)
{
    GravarLog("ImprimirBMP( " + QByteArray::number(ARasterStr.size()) + " bytes, " + QByteArray::number(AWidth) + ", " +
              QByteArray::number(AHeight) + " )");
    // The raster is passed on as given, with no conversion, so width and height must describe
    // these same bytes.
    ImprimirCmd(fPosPrinterClass->ComandoImprimirImagemRasterStr(ARasterStr, AWidth, AHeight));
}

// A negative argument means "keep the current setting". AjustaLogo(48, -1, 2, -1) changes KeyCode1
// and FatorX and leaves KeyCode2 and FatorY alone.
void TZIVoPosPrinter::AjustaLogo(int AKC1, int AKC2, int AFatorX, int AFatorY)
{
    if (AKC1 >= 0)
        fConfigLogo->KeyCode1 = quint8(AKC1);
    if (AKC2 >= 0)
        fConfigLogo->KeyCode2 = quint8(AKC2);
    if (AFatorX >= 0)
        fConfigLogo->FatorX = quint8(AFatorX);
    if (AFatorY >= 0)
        fConfigLogo->FatorY = quint8(AFatorY);
}

void TZIVoPosPrinter::ImprimirLogo(int AKC1, int AKC2, int AFatorX, int AFatorY)
{
    GravarLog("ImprimirLogo( " + QByteArray::number(AKC1) + ", " + QByteArray::number(AKC2) + ", " +
              QByteArray::number(AFatorX) + ", " + QByteArray::number(AFatorY) + " )");
    // Must come before ComandoLogo, which takes no arguments and so cannot receive these values
    // directly.
    AjustaLogo(AKC1, AKC2, AFatorX, AFatorY);
    ImprimirCmd(fPosPrinterClass->ComandoLogo());
}

void TZIVoPosPrinter::GravarLogoStream(QIODevice& ABMPStream, int AKC1, int AKC2)
{
    GravarLog("GravarLogo( " + QByteArray::number(ABMPStream.size()) + " bytes, " + QByteArray::number(AKC1) + ", " +
              QByteArray::number(AKC2) + " )");
    AjustaLogo(AKC1, AKC2);
    ImprimirCmd(fPosPrinterClass->ComandoGravarLogoStream(ABMPStream));
}

void TZIVoPosPrinter::GravarLogoArquivo(const QString& ArquivoBMP, int AKC1, int AKC2)
{
    GravarLog("GravarLogo( " + Sistema(ArquivoBMP) + ", " + QByteArray::number(AKC1) + ", " + QByteArray::number(AKC2) +
              " )");
    // The key codes are stored before the file is read, so they stay changed even if the picture
    // turns out to be missing or invalid.
    AjustaLogo(AKC1, AKC2);
    ImprimirCmd(fPosPrinterClass->ComandoGravarLogoArquivo(ArquivoBMP));
}

void TZIVoPosPrinter::ApagarLogo(int AKC1, int AKC2)
{
    GravarLog("ApagarLogo( " + QByteArray::number(AKC1) + ", " + QByteArray::number(AKC2) + " )");
    // ComandoApagarLogo takes no key codes either, so they have to be in the settings before it is
    // called.
    AjustaLogo(AKC1, AKC2);
    ImprimirCmd(fPosPrinterClass->ComandoApagarLogo());
}
