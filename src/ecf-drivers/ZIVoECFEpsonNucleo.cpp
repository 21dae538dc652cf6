// The Epson driver's core: construction, activation with the detection of the baud
// rate, columns, decimals and features, the binding to InterfaceEpson.dll, the state
// from the fiscal status word, the status bits and the cached replies.

#include "ZIVoECFEpson.h"

#include "BibliotecaDinamica.h"
#include "BibliotecaNaPorta.h"
#include "CodePage.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"

#include <algorithm>

namespace {
// Starts and stops the driver, works out its state and shares the port with the DLL. Ativar opens
// the device, clears what was learnt from an earlier printer and lets InicializarImpressora ask
// for the configuration. The port has two possible users: normally the driver steps aside while
// the DLL holds it, but when fsUsarDLL is set the driver itself works through the DLL and the port
// stays open between operations. Estado and the Retorno methods leave their answers in fpEstado
// and in the raw caches that the other readers use.
const QString NomeInterfaceEpson = QStringLiteral("InterfaceEpson.dll");

QByteArray Log(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }
}  // namespace

TZIVoECFEpson::TZIVoECFEpson(QObject* AOwner) : TZIVoECFClass(AOwner)
{
    AplicaConfigModelo(ecfEpson);
    fsEpsonComando = std::make_unique<TZIVoECFEpsonComando>();
    fsEpsonResposta = std::make_unique<TZIVoECFEpsonResposta>(this);
    fsFuncoes = std::make_unique<TFuncoesEpson>();
    // The device may be absent, so the port settings are applied only when there is one.
    if (TZIVoDevice* dev = Device()) {
        dev->SetParity(parNenhuma);
        dev->SetStop(sb1);
        dev->SetData(8);
    }
    fpTermica = true;
    fpIdentificaConsumidorRodape = true;
    fsDataHoraSB = Agora();
    LimparCache(true);
    SetPaginaDeCodigo(850);
}

TZIVoECFEpson::~TZIVoECFEpson()
{
    // An exception leaving a destructor would end the program, so errors from the deactivation
    // stop here. The hooks are removed again below in case Desativar threw before reaching its own
    // removal.
    try {
        Desativar();
    } catch (...) {
    }
    InstalaGanchos(false);
}

// ---- activation

void TZIVoECFEpson::InstalaGanchos(bool Instala) { GanchosDaBiblioteca(Device(), Instala, fsGanchosProprios); }

void TZIVoECFEpson::Ativar()
{
    if (Ativo())
        return;
    GravaLog("ZIVoDevice.Ativar");
    // Has to be false while AbrirPortaDLL runs and is set only after the port opened, since the
    // flag makes other methods treat the DLL port as already in use.
    fsUsarDLL = false;
    TZIVoDevice* dev = Device();
    if (dev && dev->IsDLLPort()) {
        CarregarFuncoesDLL();
        SetPaginaDeCodigo(852);
        AbrirPortaDLL();
        fsUsarDLL = true;
        InstalaGanchos(true);
    } else if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));

    try {
        TZIVoECFClass::Ativar();
        // These values belong to the printer of the previous activation. They are cleared before
        // InicializarImpressora, whose SubModeloECF call would otherwise return the old submodel.
        fsNumVersao.clear();
        fsNumECF.clear();
        fsNumLoja.clear();
        fsCNPJ.clear();
        fsIE.clear();
        fsIM.clear();
        fsCliche.clear();
        fsUsuarioAtual.clear();
        fsDataHoraSB = Agora();
        fsSubModeloECF.clear();
        fsAtributos = TAtributosEpson();
        LimparCache(true);
        try {
            InicializarImpressora();
        } catch (const Exception& E) {
            // Only a missing ACK leads to a second try, and only between 38400 and 115200; another
            // baud rate rethrows. The text can be found here because InicializarImpressora puts
            // the original message inside its own.
            if (!fsTentaDetectarVelocidade || !E.Message().contains(QLatin1String("(ACK = 0)")) || !dev)
                throw;
            if (dev->Baud() == 38400)
                dev->SetBaud(115200);
            else if (dev->Baud() == 115200)
                dev->SetBaud(38400);
            else
                throw;
            InicializarImpressora();
        }
    } catch (...) {
        // Also reached when the second initialization fails, so an activation that throws ends
        // with the driver deactivated.
        Desativar();
        throw;
    }
}

void TZIVoECFEpson::InicializarImpressora()
{
    // Returns an empty string when the reply has fewer fields, so the conversions below see "not a
    // number" instead of reading past the end.
    auto campo = [this](int i) {
        const QList<QByteArray>& p = fsEpsonResposta->Params();
        return i < p.size() ? Trim(QString::fromLatin1(p.at(i))) : QString();
    };
    try {
        // A negative fpColunas means not yet configured. A later activation skips these three
        // queries and keeps the values.
        if (fpColunas < 0) {
            Envia(QStringLiteral("0905"));
            // A reply has arrived, so the baud rate is right and Ativar must not switch it on
            // later failures.
            fsTentaDetectarVelocidade = false;
            // At least 48 columns: a missing or non-numeric field converts to 0 and gives 48,
            // while 57 stays 57.
            fpColunas = std::max(campo(0).toInt(), 48);

            Envia(QStringLiteral("0585"));
            bool ok = false;
            const int qtd = campo(0).toInt(&ok);
            // When the field is not a number, the decimals already set are kept.
            if (ok)
                SetDecimaisQtd(qtd);
            const int preco = campo(1).toInt(&ok);
            if (ok)
                SetDecimaisPreco(preco);

            Envia(QStringLiteral("090A"));
            fsImprimeCheque = campo(4) == QLatin1String("S");
            fsLeituraCMC7 = campo(14) == QLatin1String("S");
        }
        // Outside the block above because Ativar clears the submodel, so it is asked for on each
        // activation.
        fsIsFBIII = SubModeloECF().contains(QLatin1String("FBIII"));
    } catch (const Exception& E) {
        throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora %1\r\n%2").arg(ModeloStr(), E.Message()));
    }
}

void TZIVoECFEpson::Desativar()
{
    // Runs before the base class deactivates, since the test needs Ativo(). Passing false makes
    // FecharPortaDLL really close the port, and an error there does not prevent the rest of the
    // deactivation.
    if (fsUsarDLL && Ativo()) {
        try {
            FecharPortaDLL(false);
        } catch (const Exception&) {
        }
    }
    TZIVoECFClass::Desativar();
    InstalaGanchos(false);
}

// ---- InterfaceEpson.dll

void TZIVoECFEpson::CarregarFuncoesDLL()
{
    if (!fsBiblioteca)
        fsBiblioteca = std::make_unique<TBibliotecaDinamica>();
    // Binds one function and skips a field already set, so callers may repeat the whole loading at
    // little cost. A name that can't be found is logged and throws, which makes all eight
    // functions a requirement even for an operation that uses one.
    auto carrega = [&](auto& Campo, const char* Nome) {
        if (Campo)
            return;
        void* f = nullptr;
        if (fsBiblioteca->Carregar(PathDLL(), NomeInterfaceEpson))
            f = fsBiblioteca->Funcao(Nome);
        if (!f) {
            GravaLog(Log(QStringLiteral("   ") + fsBiblioteca->Erro()));
            throw EZIVoECFErro(
                QStringLiteral("Erro ao carregar a função:%1 de: %2").arg(QLatin1String(Nome), NomeInterfaceEpson));
        }
        // The cast takes its type from the field, so the declaration in TFuncoesEpson must match
        // the signature the DLL exports.
        Campo = reinterpret_cast<std::remove_reference_t<decltype(Campo)>>(f);
    };
    TFuncoesEpson& x = *fsFuncoes;
    carrega(x.Obter_Dados_MF_MFD, "EPSON_Obter_Dados_MF_MFD");
    carrega(x.Serial_Abrir_Porta, "EPSON_Serial_Abrir_Porta");
    carrega(x.Serial_Fechar_Porta, "EPSON_Serial_Fechar_Porta");
    carrega(x.Send_From_FileEXX, "EPSON_Send_From_FileEXX");
    carrega(x.Obter_Arquivos_Binarios, "EPSON_Obter_Arquivos_Binarios");
    carrega(x.Obter_Arquivo_Binario_MF, "EPSON_Obter_Arquivo_Binario_MF");
    carrega(x.Obter_Arquivo_Binario_MFD, "EPSON_Obter_Arquivo_Binario_MFD");
    carrega(x.Config_Habilita_EAD, "EPSON_Config_Habilita_EAD");
}

void TZIVoECFEpson::AbrirPortaDLL()
{
    // The driver is already working through the DLL, so the port is open.
    if (fsUsarDLL && Ativo())
        return;
    TZIVoDevice* dev = Device();
    // "COM3" gives 3. Without a device, port 0 and 38400 are used.
    const int porta = dev ? SoNumeros(dev->Porta()).toInt() : 0;
    const int baud = dev ? dev->Baud() : 38400;
    GravaLog("   Desativando ZIVoECF");
    // The driver must let go of the serial port before the DLL can open it, which is why callers
    // save Ativo() beforehand.
    if (!fsUsarDLL)
        SetAtivo(false);
    GravaLog("   xEPSON_Serial_Abrir_Porta");
    int r = fsFuncoes->Serial_Abrir_Porta(baud, porta);
    if (r != 0)
        throw EZIVoECFErro(QStringLiteral("Erro: %1 ao abrir a Porta com:\r\nEPSON_Serial_Abrir_Porta(%2, %3)")
                               .arg(r)
                               .arg(baud)
                               .arg(porta));
    r = fsFuncoes->Config_Habilita_EAD(0);
    if (r != 0)
        throw EZIVoECFErro(QStringLiteral("Erro ao executar xEPSON_Config_Habilita_EAD.\r\nCod.: %1").arg(r));
}

void TZIVoECFEpson::FecharPortaDLL(bool Reativar)
{
    // When the driver itself works through the DLL and is to remain active, the port has to stay
    // open.
    if (fsUsarDLL && Reativar)
        return;
    GravaLog("   xEPSON_Serial_Fechar_Porta");
    // A function that was not loaded counts as success, as there is nothing to close with.
    const int r = fsFuncoes->Serial_Fechar_Porta ? fsFuncoes->Serial_Fechar_Porta() : 0;
    if (r != 0)
        throw EZIVoECFErro(QStringLiteral("Erro: %1 ao Fechar a Porta com:\r\nEPSON_Serial_Fechar_Porta").arg(r));
    GravaLog(QByteArray("   Ativar ZIVo: ") + (Reativar ? "SIM" : "NAO"));
    if (!Reativar)
        return;
    Dorme(1000);
    // Up to five tries, waiting 1, 2, 3, 4 and 5 seconds after the failed ones, 15 in all.
    for (int tentativa = 1; tentativa <= 5 && !Ativo(); ++tentativa) {
        GravaLog("   - Tentativa: " + QByteArray::number(tentativa));
        try {
            Ativar();
        } catch (const Exception&) {
            GravaLog("     Falha... Aguardando " + QByteArray::number(tentativa) + " segundo(s)");
            Dorme(tentativa * 1000);
        }
    }
    // One last try outside the catch, so that its error reaches the caller.
    if (!Ativo())
        Ativar();
}

// Turns C:\tmp\a.txt into C:\\tmp\\a.txt. Text that already holds a doubled backslash somewhere is
// returned unchanged, so a second pass does not double it again.
QString TZIVoECFEpson::DobrarBarras(const QString& Texto)
{
    if (!Texto.contains(u'\\') || Texto.contains(QLatin1String("\\\\")))
        return Texto;
    QString r = Texto;
    return r.replace(QLatin1String("\\"), QLatin1String("\\\\"));
}

// ---- state and status

TZIVoECFEstado TZIVoECFEpson::Estado()
{
    // Set before any exchange, so an inactive driver answers estNaoInicializada and an early
    // return leaves a defined state.
    fpEstado = estNaoInicializada;
    if (!Ativo())
        return fpEstado;
    fpEstado = estDesconhecido;
    try {
        Envia(QStringLiteral("0810"));
    } catch (const Exception& E) {
        // This refusal is answered with estDesconhecido; other errors go to the caller.
        if (E.Message().contains(QLatin1String("0106")))
            return fpEstado;
        throw;
    }
    // Works on the 16 bits as text. 0xC008 becomes 1100000000001000: it starts with 11, as
    // required to go on, and its last four digits 1000 give estNaoFiscal.
    const QString bits = QString::number(fsEpsonResposta->StatusFiscal() & 0xFFFF, 2).rightJustified(16, u'0');
    const QList<QByteArray>& p = fsEpsonResposta->Params();
    // Copied now because 0A0A below replaces the reply. An open document is tested before this
    // value, so it decides only when the last four bits match none of the document patterns.
    const QByteArray situacao = p.isEmpty() ? QByteArray() : p.at(0);
    if (!bits.startsWith(QLatin1String("11")))
        return fpEstado;
    const QString doc = bits.right(4);
    if (doc == QLatin1String("0001")) {
        Envia(QStringLiteral("0A0A"));
        if (fsEmPagamento)
            fpEstado = estPagamento;
        else {
            const QByteArray c10 = fsEpsonResposta->Params().value(10);
            // Compares bytes, not numbers. A missing field is empty, sorts before "2" and so gives
            // estVenda.
            fpEstado = c10 < QByteArray("2") ? estVenda : estPagamento;
        }
    } else if (doc == QLatin1String("1000"))
        fpEstado = estNaoFiscal;
    else if (doc == QLatin1String("0010") || doc == QLatin1String("0011") || doc == QLatin1String("0100"))
        fpEstado = estRelatorio;
    else if (situacao == "2")
        fpEstado = estBloqueada;
    else if (situacao == "4")
        fpEstado = estRequerZ;
    else if (situacao == "3")
        fpEstado = estRequerX;
    else if (doc == QLatin1String("0000"))
        fpEstado = estLivre;
    return fpEstado;
}

bool TZIVoECFEpson::PoucoPapel()
{
    Envia(QStringLiteral("0001"));
    // Either of the two bits in the mask is enough: 0x01, 0x04 and 0x05 all give true.
    return (fsEpsonResposta->StatusPrinter() & 0x05) != 0;
}

bool TZIVoECFEpson::ChequePronto()
{
    Envia(QStringLiteral("0001"));
    // Here both bits are required: 0x20 alone gives false, 0x60 gives true.
    return (fsEpsonResposta->StatusPrinter() & 0x60) == 0x60;
}

// ---- cached replies

void TZIVoECFEpson::LimparCache(bool LimparRespostas)
{
    // The raw replies are dropped in both cases; the values in RespostasComando() go only when
    // asked.
    fsRet0906.clear();
    fsRet0907.clear();
    fsRet080A.clear();
    if (LimparRespostas)
        RespostasComando().clear();
}

QByteArray TZIVoECFEpson::Retorno0906()
{
    // An empty value marks the cache as unfilled. If Envia throws, it stays empty and the next
    // call asks again. The same holds for the two readers below.
    if (fsRet0906.isEmpty()) {
        Envia(QStringLiteral("0906"));
        fsRet0906 = fsEpsonResposta->Resposta();
    }
    return fsRet0906;
}

QByteArray TZIVoECFEpson::Retorno0907()
{
    if (fsRet0907.isEmpty()) {
        Envia(QStringLiteral("0907"));
        // The whole raw reply is stored, not its fields, because CampoCache parses it again after
        // fsEpsonResposta has served other commands.
        fsRet0907 = fsEpsonResposta->Resposta();
    }
    return fsRet0907;
}

QByteArray TZIVoECFEpson::Retorno080A()
{
    if (fsRet080A.isEmpty()) {
        Envia(QStringLiteral("080A"));
        fsRet080A = fsEpsonResposta->Resposta();
    }
    return fsRet080A;
}
