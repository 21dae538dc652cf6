#include "ArquivosDoPrograma.h"

#include "Caminhos.h"
#include "IniFile.h"
#include "ParametrosConexao.h"

namespace ArquivosDoPrograma {

const QStringList& Pastas()
{
    static const QStringList pastas = {
        // The databases and the engine's settings; the drive root of the Windows names
        // where it is by default.
        QStringLiteral("dados"), QStringLiteral("firebird"), QStringLiteral("C"),
        // The load's kept copy, the export and day files, the settings' export.
        QStringLiteral("Script"),
        // The card-payment managers' exchange, the fiscal files of the printers, the Z's
        // copies of the registers file, the electronic documents and their schemas.
        QStringLiteral("TEF"), QStringLiteral("RFD"), QStringLiteral("REDUCAOZ"), QStringLiteral("SWEDA"),
        QStringLiteral("NFCe"), QStringLiteral("pdf"), QStringLiteral("Retorno"), QStringLiteral("Schemas"),
        QStringLiteral("MunIBGE"),
        // The shared back-office folder where the first run puts it, the contract
        // templates, the pictures.
        QStringLiteral("retaguarda"), QStringLiteral("Banco"), QStringLiteral("imgLayout"), QStringLiteral("imgProdutos"),
        QStringLiteral("imgBotoes"), QStringLiteral("imgSplash"), QStringLiteral("imgMarketing"),
    };
    return pastas;
}

const QStringList& Nomes()
{
    static const QStringList nomes = {
        // Keys and connection settings.
        QStringLiteral("Apublica.txt"), QStringLiteral("Bprivada.txt"), QStringLiteral("*_conn.txt"),
        QStringLiteral("FBConexao.txt"),
        // The list of the program's files, the legal files and the copies the fiscal menu
        // and the printers' drivers write (a legal file is named by the printer and a date:
        // any name that ends in eight digits).
        QStringLiteral("ArquivoMD5.txt"), QStringLiteral("RegistrosPAF.txt"), QStringLiteral("PAF_*.txt"),
        QStringLiteral("VendasPorCNPJOUCPF.txt"), QStringLiteral("EspelhoMFD*.txt"), QStringLiteral("Espelho_MFD.txt"),
        QStringLiteral("SpedFiscal.txt"), QStringLiteral("SINTEGRA.TXT"), QStringLiteral("SPED_DRM.TXT"),
        QStringLiteral("ATO_*.TXT"), QStringLiteral("MFD*.txt"), QStringLiteral("ZIVo_*.txt"), QStringLiteral("*_ESP.txt"),
        QStringLiteral("*_CTP.txt"), QStringLiteral("*[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].txt"),
        QStringLiteral("e1[456].txt"), QStringLiteral("e21.txt"),
        // The notes the till resumes from after a stop.
        QStringLiteral("*EmCurso.txt"), QStringLiteral("*Pendentes.txt"), QStringLiteral("*NaImpressora.txt"),
        QStringLiteral("PerdaAdiada.txt"), QStringLiteral("PerdaReservada.txt"), QStringLiteral("AbastecimentoNaVenda.txt"),
        QStringLiteral("urz.txt"),
        // What other programs drop for the till, or read from it: the external sale, the
        // automatic coupon order (and its copy while it is sold), the stock helper's mark,
        // the fiscal menu's test mode.
        QStringLiteral("vitem.txt"), QStringLiteral("vc01.txt"), QStringLiteral("rem01.txt"), QStringLiteral("baixar.txt"),
        QStringLiteral("hpfc.txt"),
        // The printers' and card-payment clients' own files and logs.
        QStringLiteral("prgbco.txt"), QStringLiteral("Formato_cheque.txt"), QStringLiteral("LogDLLSweda.txt"),
        QStringLiteral("LOG.TXT"), QStringLiteral("ULTIMO.PRN"), QStringLiteral("NFe.TXT"), QStringLiteral("NF2.txt"),
        QStringLiteral("Contrato.txt"), QStringLiteral("carga.txt"), QStringLiteral("carga-recusada-*.txt"),
        QStringLiteral("Config.txt"), QStringLiteral("Movimento.txt"), QStringLiteral("Fechamento.txt"),
        QStringLiteral("Sangria.txt"), QStringLiteral("Suprimento.txt"), QStringLiteral("R0.txt"),
        QStringLiteral("MunIBGE-UF*.txt"), QStringLiteral("TabIndTecnicos.txt"), QStringLiteral("Relacao.txt"),
        QStringLiteral("atuPDV.txt"),
        // The printers' drivers' memories and settings, named by the printer at run time:
        // the emulator's state file, detail memory, paper mark and the copies its rebuild
        // keeps (ZIVoECF001.INI, .MFD, .BUF, .INI.<time>), the ESC/ECF driver's memory of
        // answers (ZIVoECFEscECF001.txt), the virtual printer's and the other drivers'
        // files, the makers' libraries' settings and images, and the port and library maps.
        QStringLiteral("ZIVoECF*"), QStringLiteral("ZIVoRFD.ini"), QStringLiteral("rfdid.ini"),
        QStringLiteral("BemaFi32.ini"), QStringLiteral("ELGIN.ini"), QStringLiteral("SWC.INI"),
        QStringLiteral("ZIVoMF.MF"), QStringLiteral("ZIVoMFD.MFD"), QStringLiteral("download.mfd"),
        QStringLiteral("poscheque.dat"), QStringLiteral("Portas.ini"), QStringLiteral("Bibliotecas.ini"),
    };
    return nomes;
}

TZIVoArquivosProtegidos Protegidos()
{
    TZIVoArquivosProtegidos p;
    p.Pastas = Pastas();
    p.Pastas << PastaDriveC();
    const QString remota = ParametrosConexao::LeIni().RemoteApp.trimmed();
    if (!remota.isEmpty())
        p.Pastas << CaminhoLocal(remota);
    p.Nomes = Nomes();
    // The private key the settings name for the signature, whatever its name.
    const QString chave = TIniFile(PastaPrograma() + QStringLiteral("Conexao.ini"))
                              .ReadString(QStringLiteral("EAD"), QStringLiteral("ArquivoChavePrivada"), QString())
                              .trimmed();
    if (!chave.isEmpty())
        p.Arquivos << CaminhoLocal(chave);
    return p;
}

QString RecusaPortaExterna(const QString& Porta) { return TZIVoDevice::RecusaPortaExterna(Porta, Protegidos()); }

QString RecusaArquivoDePorta(const QString& Porta) { return TZIVoDevice::RecusaArquivoDePorta(Porta, Protegidos()); }

QString RecusaPortaGravada(const QString& Porta)
{
    const QString porta = Porta.trimmed();
    switch (TZIVoDevice::TipoDaPorta(porta)) {
    case dtArquivo:
        return RecusaArquivoDePorta(porta);
    case dtSerial:
    case dtParalela:
        return TZIVoDevice::RecusaDispositivo(porta);
    default:
        return QString();
    }
}

}  // namespace ArquivosDoPrograma
