/*
 * Runs the life of a saved file around a set of record writers: resolve the name, delete an old
 * file, let the writers append to the new one, sign and sync it, then drop the records. Settings
 * such as TrimString and OnError fan out from here to the writers. SaveToFile_RegistrosPAF shares
 * one file among many writers, while SalvaArquivoDeUmEscritor frames a file of a single writer.
 * Both call IniciaArquivo first, do the writing and signing inside GravaOuApaga, and call
 * LimpaRegistros only after that has succeeded.
 */
#include "ZIVoPAF.h"

#include "ArquivoSeguro.h"

#include "Caminhos.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A name as the program writes it, as a local path: "C:\..." below the drive root,
// any other '\' a folder separator.
QString Local(const QString& Nome)
{
    // The size is tested first so that Nome[1] exists, and only an ASCII letter before the ':'
    // counts as a drive.
    if (Nome.size() >= 2 && Nome[1] == u':' && Nome[0].isLetter() && Nome[0].unicode() < 128)
        return CaminhoLocal(Nome);
    return QString(Nome).replace(u'\\', u'/');
}

// A stock date after 30/12/1899 00:00.
bool DataPositiva(const QDateTime& Valor)
{
    // The validity test keeps an unset date out. On the zero date the time decides: 30/12/1899
    // 00:00 is refused, 30/12/1899 00:01 is accepted.
    return Valor.isValid() && (Valor.date() > DataZero || (Valor.date() == DataZero && Valor.time() > QTime(0, 0)));
}
}  // namespace

TZIVoPAF::TZIVoPAF(QObject* AOwner)
    : QObject(AOwner),
      FPAF_A(std::make_unique<TPAF_A>()),
      FPAF_B(std::make_unique<TPAF_B>()),
      FPAF_C(std::make_unique<TPAF_C>()),
      FPAF_D(std::make_unique<TPAF_D>()),
      FPAF_E(std::make_unique<TPAF_E>()),
      FPAF_F(std::make_unique<TPAF_F>()),
      FPAF_G(std::make_unique<TPAF_G>()),
      FPAF_H(std::make_unique<TPAF_H>()),
      FPAF_J(std::make_unique<TPAF_J>()),
      FPAF_L(std::make_unique<TPAF_L>()),
      FPAF_M(std::make_unique<TPAF_M>()),
      FPAF_N(std::make_unique<TPAF_N>(this)),
      FPAF_P(std::make_unique<TPAF_P>()),
      FPAF_R(std::make_unique<TPAF_R>()),
      FPAF_S(std::make_unique<TPAF_S>()),
      FPAF_T(std::make_unique<TPAF_T>()),
      FPAF_TITP(std::make_unique<TPAF_TITP>()),
      FPAF_U(std::make_unique<TPAF_U>()),
      FPAF_V(std::make_unique<TPAF_V>()),
      FPAF_W(std::make_unique<TPAF_W>()),
      FPAF_Z(std::make_unique<TPAF_Z>())
{
}

TZIVoPAF::~TZIVoPAF() = default;

std::vector<TZIVoPAFEscritor*> TZIVoPAF::Escritores() const
{
    return {FPAF_A.get(), FPAF_B.get(), FPAF_C.get(), FPAF_D.get(), FPAF_E.get(), FPAF_F.get(), FPAF_G.get(),
            FPAF_H.get(), FPAF_J.get(), FPAF_L.get(), FPAF_M.get(), FPAF_N.get(), FPAF_P.get(), FPAF_R.get(),
            FPAF_S.get(), FPAF_T.get(), FPAF_TITP.get(), FPAF_U.get(), FPAF_V.get(), FPAF_W.get(), FPAF_Z.get()};
}

std::vector<TZIVoPAFEscritor*> TZIVoPAF::EscritoresRegistrosPAF() const
{
    return {FPAF_U.get(), FPAF_A.get(), FPAF_P.get(), FPAF_E.get(), FPAF_D.get(), FPAF_B.get(),
            FPAF_C.get(), FPAF_F.get(), FPAF_T.get(), FPAF_M.get(), FPAF_L.get(), FPAF_G.get(),
            FPAF_H.get(), FPAF_S.get(), FPAF_R.get(), FPAF_V.get(), FPAF_Z.get(), FPAF_J.get()};
}

QString TZIVoPAF::Path() const
{
    // The first read stores the program folder in the mutable FPath, so this const call can change
    // the object. Assigning an empty path makes the next read look the folder up again.
    if (FPath.isEmpty())
        FPath = PastaPrograma();
    return FPath;
}

void TZIVoPAF::SetPath(const QString& Valor)
{
    // Trimming comes first so that a leading blank cannot hide a drive letter from Local. Local
    // comes before the separator test, so "dados\paf" and "dados\paf\" both end up as
    // "dados/paf/".
    FPath = Local(Trim(Valor));
    if (!FPath.isEmpty() && !FPath.endsWith(u'/'))
        FPath += u'/';
}

void TZIVoPAF::SetTrimString(bool Valor)
{
    FTrimString = Valor;
    for (TZIVoPAFEscritor* e : Escritores())
        e->SetTrimString(Valor);
}

void TZIVoPAF::SetLinesBuffer(int Valor)
{
    if (Valor == FLinesBuffer)
        return;
    FLinesBuffer = Valor > 0 ? Valor : 0;
    for (TZIVoPAFEscritor* e : Escritores())
        e->SetLinhasBuffer(Valor);
}

void TZIVoPAF::SetEAD(TZIVoEAD* Valor)
{
    FEAD = Valor;
    if (Valor)
        FEADInterno.reset();
}

void TZIVoPAF::SetOnError(const TErrorEvent& Valor)
{
    FOnError = Valor;
    for (TZIVoPAFEscritor* e : Escritores())
        e->OnError = Valor;
}

TZIVoEAD* TZIVoPAF::GetZIVoEAD()
{
    // FEAD is a QPointer, so it tests as null once the linked signer is destroyed, and the
    // internal signer takes over.
    if (FEAD)
        return FEAD;
    if (!FEADInterno) {
        FEADInterno = std::make_unique<TZIVoEAD>();
        // The key handler is handed over only here, so assign OnPAFGetKeyRSA before the first use
        // of the internal signer.
        FEADInterno->OnGetChavePrivada = OnPAFGetKeyRSA;
    }
    return FEADInterno.get();
}

bool TZIVoPAF::AssinaArquivoComEAD(const QString& Arquivo)
{
    if (OnPAFCalcEAD)
        OnPAFCalcEAD(Arquivo);
    else
        GetZIVoEAD()->AssinarArquivoComEAD(Arquivo, false);
    return true;
}

QString TZIVoPAF::NomeArquivoCompleto(const QString& Arquivo) const
{
    // Local turns '\' into '/', so the folder tests below need to look for one separator only.
    QString nome = Local(Trim(Arquivo));
    if (nome.isEmpty())
        throw Exception(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    if (!nome.contains(u'/'))
        nome = Path() + nome;
    const QString pasta = nome.left(nome.lastIndexOf(u'/') + 1);
    if (!QFileInfo(pasta).isDir())
        QDir().mkpath(pasta);
    // The result of mkpath is not used; this second look at the disk decides, so a folder that
    // someone else created meanwhile is accepted too.
    if (!QFileInfo(pasta).isDir())
        throw Exception(QStringLiteral("Caminho do arquivo não existe!"));
    return nome;
}

QString TZIVoPAF::IniciaArquivo(const QString& Arquivo) const
{
    const QString nome = NomeArquivoCompleto(Arquivo);
    // The writers append, so lines of an old file left in place would stay ahead of the new ones.
    if (QFileInfo::exists(nome) && !QFile::remove(nome))
        throw Exception(QStringLiteral("Não foi possível apagar o arquivo \"%1\"").arg(nome));
    return nome;
}

void TZIVoPAF::GravaOuApaga(const QString& Nome, const std::vector<TZIVoPAFEscritor*>& Escritores,
                            const std::function<void()>& Grava)
{
    // The detail methods count into these totals while they write. Without the saved values a
    // second try would count on top of the first: 3 records would be reported as 6. The pointers
    // must stay valid until Grava ends, so LimpaRegistros, which frees the records, must not run
    // inside it.
    std::vector<std::pair<int*, int>> contadores;
    for (TZIVoPAFEscritor* e : Escritores)
        for (int* c : e->Contadores())
            contadores.emplace_back(c, *c);
    try {
        Grava();
        // The writers append without syncing: the finished file goes to disk here.
        if (!SincronizaArquivo(Nome) || !SincronizaPasta(Nome))
            throw Exception(QStringLiteral("Erro ao gravar o arquivo \"%1\" no disco").arg(Nome));
    } catch (...) {
        // Reached for a failure in writing, signing or syncing alike. The bare throw below passes
        // the original exception on to the caller.
        QFile::remove(Nome);
        for (const auto& [contador, valor] : contadores)
            *contador = valor;
        throw;
    }
}

bool TZIVoPAF::SalvaArquivoDeUmEscritor(const QString& Arquivo, TZIVoPAFEscritor& Escritor,
                                        const std::function<void()>& EscreveRegistros,
                                        const std::function<void()>& DepoisDeAssinar)
{
    const QString nome = IniciaArquivo(Arquivo);
    // A save that failed may have left lines in the buffer; they would otherwise open this file.
    Escritor.Conteudo().clear();
    Escritor.SetNomeArquivo(nome);
    // The order matters: WriteBuffer must empty the buffer before the signature, which has to
    // cover the whole file. DepoisDeAssinar runs inside the guard, so its failure also removes the
    // file.
    GravaOuApaga(nome, {&Escritor}, [&] {
        EscreveRegistros();
        Escritor.WriteBuffer();
        if (FAssinarArquivo)
            AssinaArquivoComEAD(nome);
        if (DepoisDeAssinar)
            DepoisDeAssinar();
    });
    Escritor.LimpaRegistros();
    return true;
}

bool TZIVoPAF::SaveToFile_RegistrosPAF(const QString& Arquivo)
{
    const QString nome = IniciaArquivo(Arquivo);
    const std::vector<TZIVoPAFEscritor*> escritores = EscritoresRegistrosPAF();
    // The writers all point at the same file, so the order of their WriteBuffer calls below is the
    // order of the groups in it. Each one must flush before the next starts.
    for (TZIVoPAFEscritor* e : escritores) {
        e->Conteudo().clear();
        e->SetNomeArquivo(nome);
    }
    GravaOuApaga(nome, escritores, [&] {
        // U1 has no count test, so the file begins with it even when the other lists are empty.
        FPAF_U->WriteRegistroU1();
        FPAF_U->WriteBuffer();
        if (FPAF_A->RegistroA2.Count() > 0) {
            FPAF_A->WriteRegistroA2();
            FPAF_A->WriteBuffer();
        }
        if (FPAF_P->RegistroP2.Count() > 0) {
            FPAF_P->WriteRegistroP2();
            FPAF_P->WriteBuffer();
        }
        // E2 lines are written also when the stock date is unset; E3 then stays out.
        if (FPAF_E->RegistroE2.Count() > 0) {
            FPAF_E->WriteRegistroE2();
            if (DataPositiva(FPAF_E->RegistroE3.DT_EST))
                FPAF_E->WriteRegistroE3();
            FPAF_E->WriteBuffer();
        }
        if (FPAF_D->RegistroD2.Count() > 0) {
            FPAF_D->WriteRegistroD2();
            FPAF_D->WriteBuffer();
        }
        if (FPAF_B->RegistroB2.Count() > 0) {
            FPAF_B->WriteRegistroB2();
            FPAF_B->WriteBuffer();
        }
        if (FPAF_C->RegistroC2.Count() > 0) {
            FPAF_C->WriteRegistroC2();
            FPAF_C->WriteBuffer();
        }
        EscreveTransportePassageiros();
        if (FPAF_H->RegistroH2.Count() > 0) {
            FPAF_H->WriteRegistroH2();
            FPAF_H->WriteBuffer();
        }
        if (FPAF_S->RegistroS2.Count() > 0) {
            FPAF_S->WriteRegistroS2();
            FPAF_S->WriteBuffer();
        }
        FPAF_R->WriteRegistroR01();
        FPAF_R->WriteBuffer();
        EscreveDocumentosEletronicos();
        // Signing waits for the last group, since lines appended afterwards would not be covered
        // by the signature.
        if (FAssinarArquivo)
            AssinaArquivoComEAD(nome);
    });
    // Outside the guard on purpose: an exception above skips this loop and the caller's records
    // survive for a retry.
    for (TZIVoPAFEscritor* e : escritores)
        e->LimpaRegistros();
    return true;
}
