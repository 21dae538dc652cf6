/*
 * Sets up the clients of the payment managers that are reached through files on disk. Each
 * constructor gives its object a kind and a name, then passes a row of paths to a shared helper
 * that stores the request, response, status and temporary files and the program to run. Most
 * constructors differ only in that row and come from one macro. Auttar is written out by hand
 * because its program path depends on the Windows environment and because it adds a field to some
 * requests before the base class finishes them.
 */
#include "ZIVoTEFDGerenciadores.h"

#include "ZIVoTEFD.h"

namespace {

// Filled by position, so the order of the fields is the order of the values in each row below. The
// paths all have the same type, and swapping two of them would still compile.
struct TArquivosGP {
    TZIVoTEFDTipo Tipo;
    const char* Name;
    const char* ArqReq;
    const char* ArqResp;
    const char* ArqSTS;
    const char* ArqTemp;
    const char* GPExeName;
};

// The files and program of a manager (kind and name are set by the constructor itself).
void Configura(TZIVoTEFDClass& C, const TArquivosGP& A)
{
    C.SetArqReq(QString::fromLatin1(A.ArqReq));
    C.SetArqResp(QString::fromLatin1(A.ArqResp));
    C.SetArqSTS(QString::fromLatin1(A.ArqSTS));
    C.SetArqTemp(QString::fromLatin1(A.ArqTemp));
    C.SetGPExeName(QString::fromLatin1(A.GPExeName));
    // Marks the response with its manager; printing and confirming later pass this kind to
    // SetGPAtual to select the right client.
    C.Resp().SetTipoGP(A.Tipo);
}

}  // namespace

// The arguments after the class name become the initialiser of TArquivosGP, so a new manager needs
// one row with seven values in field order.
#define ZIVO_GP(Classe, ...)                                                                                      \
    Classe::Classe(QObject* AOwner)                                                                               \
        : TZIVoTEFDClassTXT(AOwner)                                                                               \
    {                                                                                                             \
        const TArquivosGP a{__VA_ARGS__};                                                                         \
        SetTipo(a.Tipo);                                                                                          \
        SetName(QString::fromLatin1(a.Name));                                                                     \
        Configura(*this, a);                                                                                      \
    }

// The paths are spelled out because they cannot be derived from the name: FwTEF answers in rsp,
// ConvCard uses tx and rx with an .ok status file, and GoodCard keeps everything in one folder.
ZIVO_GP(TZIVoTEFDDial, gpTefDial, "TEF_DIAL", "C:\\TEF_DIAL\\req\\intpos.001", "C:\\TEF_DIAL\\resp\\intpos.001",
        "C:\\TEF_DIAL\\resp\\intpos.sts", "C:\\TEF_DIAL\\req\\intpos.tmp", "C:\\TEF_DIAL\\tef_dial.exe")
ZIVO_GP(TZIVoTEFDDisc, gpTefDisc, "TEF_Disc", "C:\\TEF_Disc\\req\\intpos.001", "C:\\TEF_Disc\\resp\\intpos.001",
        "C:\\TEF_Disc\\resp\\intpos.sts", "C:\\TEF_Disc\\req\\intpos.tmp", "C:\\TEF_Disc\\tef_Disc.exe")
ZIVO_GP(TZIVoTEFDHiper, gpHiperTef, "HiperTEF", "C:\\HiperTEF\\req\\IntPos.001", "C:\\HiperTEF\\resp\\IntPos.001",
        "C:\\HiperTEF\\resp\\IntPos.sts", "c:\\HiperTEF\\req\\IntPos.tmp", "C:\\HiperTEF\\HiperTEF.exe")
ZIVO_GP(TZIVoTEFDGpu, gpTefGpu, "TEF_GPU", "C:\\TEF_GPU\\req\\intpos.001", "C:\\TEF_GPU\\resp\\intpos.001",
        "C:\\TEF_GPU\\resp\\intpos.sts", "C:\\TEF_GPU\\req\\intpos.tmp", "C:\\TEF_GPU\\GPU.exe")
ZIVO_GP(TZIVoTEFDGoodCard, gpGoodCard, "GoodCard", "C:\\good\\getreq.dat", "C:\\good\\getresp.dat",
        "C:\\good\\getstat.dat", "C:\\good\\gettemp.dat", "C:\\good\\GETGoodMed.exe")
ZIVO_GP(TZIVoTEFDFoxWin, gpFoxWin, "FwTEF", "C:\\FwTEF\\req\\intpos.001", "C:\\FwTEF\\rsp\\intpos.001",
        "C:\\FwTEF\\rsp\\intpos.sts", "C:\\FwTEF\\req\\intpos.tmp", "C:\\FwTEF\\bin\\FwTEF.exe")
ZIVO_GP(TZIVoTEFDPetroCard, gpPetrocard, "PetroCard", "C:\\CardTech\\req\\intpos.001", "C:\\CardTech\\resp\\intpos.001",
        "C:\\CardTech\\resp\\intpos.sts", "C:\\CardTech\\req\\intpos.tmp", "C:\\CardTech\\sac.exe")
ZIVO_GP(TZIVoTEFDCrediShop, gpCrediShop, "CrediShop", "C:\\tef_cshp\\req\\intpos.001", "C:\\tef_cshp\\resp\\intpos.001",
        "C:\\tef_cshp\\resp\\intpos.sts", "C:\\tef_cshp\\req\\intpos.tmp", "C:\\tef_cshp\\vpos_tef.exe")
ZIVO_GP(TZIVoTEFDConvCard, gpConvCard, "ConvCard", "C:\\ger_convenio\\tx\\crtsol.001", "C:\\ger_convenio\\rx\\crtsol.001",
        "C:\\ger_convenio\\rx\\crtsol.ok", "C:\\ger_convenio\\tx\\crtsol.tmp", "C:\\ger_convcard\\convcard.exe")

#undef ZIVO_GP

// ---- Auttar

TZIVoTEFDAuttar::TZIVoTEFDAuttar(QObject* AOwner)
    : TZIVoTEFDClassTXT(AOwner)
{
    SetTipo(gpTefAuttar);
    SetName(QStringLiteral("TEFAuttar"));
    Configura(*this, TArquivosGP{gpTefAuttar, "TEFAuttar", "C:\\Auttar_TefIP\\req\\intpos.001",
                                 "C:\\Auttar_TefIP\\resp\\intpos.001", "C:\\Auttar_TefIP\\resp\\intpos.sts",
                                 "C:\\Auttar_TefIP\\req\\intpos.tmp", ""});
    // 64-bit Windows has the (x86) variable for 32-bit programs; 32-bit Windows lacks it, so
    // ProgramFiles is tried next and a fixed path last. The result replaces the empty program name
    // given to Configura above.
    QString pasta = qEnvironmentVariable("ProgramFiles(x86)").trimmed();
    if (pasta.isEmpty())
        pasta = qEnvironmentVariable("ProgramFiles").trimmed();
    SetGPExeName(pasta.isEmpty() ? QStringLiteral("C:\\Program Files (x86)\\Auttar\\IntegradorTEF-IP.exe")
                                 : pasta + QStringLiteral("\\Auttar\\IntegradorTEF-IP.exe"));
}

// While other responses are still pending, a CRT or CNF request gets field 99 with the value 1.
// The field has to be written before the base class finishes the request, and the check that a
// request was started comes before the request is touched.
void TZIVoTEFDAuttar::FinalizarRequisicao()
{
    ChecarRequisicaoIniciada();
    const QString h = Req().Header();
    if ((h == QLatin1String("CRT") || h == QLatin1String("CNF")) && !TEFD()->RespostasPendentes().Vazia())
        Req().GravaInformacao(99, 0, QStringLiteral("1"));
    TZIVoTEFDClassTXT::FinalizarRequisicao();
}
