/*
 * Generates the SPED Fiscal file by driving ten block writers that share one temporary file, one
 * period and one set of format settings. IniciaGeracao validates the period and the name and
 * resets the counts. WriteBloco then writes a block once those before it in Blocos() are written,
 * gathering the 9900 entries on the way. Block C may go out in parts, even ahead of block 0
 * through a file of its own. Block 9 totals the lines and gives the temporary file its final name;
 * SaveFileTXT runs the whole sequence and clears the records afterwards.
 */
#include "ZIVoSpedFiscal.h"

#include "Caminhos.h"
#include "Textos.h"

#include <QFile>

#include <utility>

namespace {
// Positions of the blocks in the file order of Blocos().
enum { pos0, posB, posC, posD, posE, posG, posH, posK, pos1, pos9 };

QString CampoVazio() { return QStringLiteral("Campo não pode ser vazio!"); }
}  // namespace

TZIVoSPEDFiscal::TZIVoSPEDFiscal(QObject* AOwner)
    : QObject(AOwner),
      FBloco_0(std::make_unique<TBloco_0>()),
      FBloco_1(std::make_unique<TBloco_1>()),
      FBloco_B(std::make_unique<TBloco_B>()),
      FBloco_C(std::make_unique<TBloco_C>(this)),
      FBloco_D(std::make_unique<TBloco_D>()),
      FBloco_E(std::make_unique<TBloco_E>()),
      FBloco_G(std::make_unique<TBloco_G>()),
      FBloco_H(std::make_unique<TBloco_H>()),
      FBloco_K(std::make_unique<TBloco_K>()),
      FBloco_9(std::make_unique<TBloco_9>())
{
    FZIVoTXT.SetLinhasBuffer(1000);
    for (TZIVoSPED* bloco : Blocos())
        if (bloco != FBloco_0.get() && bloco != FBloco_9.get())
            bloco->Bloco_0 = FBloco_0.get();
    // These setters hand their value on to every block, so they can run only after all the writers
    // exist.
    SetPath(PastaPrograma());
    SetDelimitador(QStringLiteral("|"));
    SetCurMascara(QStringLiteral("#0.00"));
    SetTrimString(true);
    FEventsBloco_0 = new TEventsBloco_0(this, *FBloco_0);
    FEventsBloco_B = new TEventsBloco_B(this);
    FEventsBloco_C = new TEventsBloco_C(this);
    FChecksBloco_C = new TChecksBloco_C(this);
    FEventsBloco_D = new TEventsBloco_D(this, *FBloco_D);
    FEventsBloco_E = new TEventsBloco_E(this, *FBloco_E);
}

TZIVoSPEDFiscal::~TZIVoSPEDFiscal() = default;

// The order here is the order in the file and must match the pos0 to pos9 enumeration, because
// WriteBloco uses those positions as indexes into this list.
QList<TZIVoSPED*> TZIVoSPEDFiscal::Blocos() const
{
    return {FBloco_0.get(), FBloco_B.get(), FBloco_C.get(), FBloco_D.get(), FBloco_E.get(),
            FBloco_G.get(), FBloco_H.get(), FBloco_K.get(), FBloco_1.get(), FBloco_9.get()};
}

void TZIVoSPEDFiscal::SetPath(const QString& Valor)
{
    const QString pasta = Trim(Valor);
    if (pasta.isEmpty())
        throw EZIVoSPEDFiscalException(CampoVazio());
    FPath = IncluiDelimitador(pasta);
}

// Accepts a bare name or a full path. With "dados/sped.txt" the name becomes "sped.txt" and the
// path "dados/"; with "sped.txt" alone the path set before stays.
void TZIVoSPEDFiscal::SetArquivo(const QString& Valor)
{
    if (Valor == FArquivo)
        return;
    const QString nome = ExtraiNomeArquivo(Valor);
    const QString pasta = Valor.left(Valor.size() - nome.size());
    FArquivo = nome;
    if (!pasta.isEmpty())
        SetPath(pasta);
}

void TZIVoSPEDFiscal::SetDelimitador(const QString& Valor)
{
    if (Valor.isEmpty())
        throw EZIVoSPEDFiscalException(CampoVazio());
    FDelimitador = Valor;
    for (TZIVoSPED* bloco : Blocos())
        bloco->SetDelimitador(Valor);
}

void TZIVoSPEDFiscal::SetTrimString(bool Valor)
{
    FTrimString = Valor;
    for (TZIVoSPED* bloco : Blocos())
        bloco->SetTrimString(Valor);
}

void TZIVoSPEDFiscal::SetCurMascara(const QString& Valor)
{
    if (Valor.isEmpty())
        throw EZIVoSPEDFiscalException(QStringLiteral("Campo não pode ser vazio! Para deixar sem mascara digite #"));
    FCurMascara = Valor;
    for (TZIVoSPED* bloco : Blocos())
        bloco->SetCurMascara(Valor);
}

void TZIVoSPEDFiscal::SetOnError(const TErrorEvent& Valor)
{
    FOnError = Valor;
    FZIVoTXT.OnError = Valor;
    for (TZIVoSPED* bloco : Blocos())
        bloco->OnError = Valor;
}

// The period is held in three places: here, in each block, which uses it for date-dependent rules,
// and in record 0000, which is written to the file.
void TZIVoSPEDFiscal::SetDT_INI(const QDateTime& Valor)
{
    FDT_INI = Valor;
    for (TZIVoSPED* bloco : Blocos())
        bloco->DT_INI = Valor;
    FBloco_0->Registro0000().DT_INI = Valor;
}

void TZIVoSPEDFiscal::SetDT_FIN(const QDateTime& Valor)
{
    FDT_FIN = Valor;
    for (TZIVoSPED* bloco : Blocos())
        bloco->DT_FIN = Valor;
    FBloco_0->Registro0000().DT_FIN = Valor;
}

// Does nothing while a generation is under way, so AdiantaBloco_C and SaveFileTXT can both call
// it. LimpaRegistros ends that state.
void TZIVoSPEDFiscal::IniciaGeracao()
{
    if (FInicializado)
        return;
    if (TZIVoTXTClass::DataNula(FDT_INI))
        throw EZIVoSPEDFiscalException(QStringLiteral("Informe a data inicial das informações contidas no arquivo!"));
    if (TZIVoTXTClass::DataNula(FDT_FIN))
        throw EZIVoSPEDFiscalException(QStringLiteral("Informe a data final das informações contidas no arquivo!"));
    if (Trim(FArquivo).isEmpty() || Trim(FPath).isEmpty())
        throw EZIVoSPEDFiscalException(QStringLiteral("Caminho ou nome do arquivo não informado!"));

    // The blocks go to a temporary file, renamed to the file's name after its last line.
    FZIVoTXT.SetNomeArquivo(CaminhoLocal(FPath + FArquivo));
    FZIVoTXT.Reset();
    const QString parcial = TZIVoTXTClass::NomeParcial(FZIVoTXT.NomeArquivo());
    // All blocks are given this same temporary name, so what an interrupted run left there has to
    // go before the first line is written.
    QFile::remove(parcial);
    QFile::remove(NomeBlocoCAdiantado());
    FBlocoCAdiantado = false;
    for (TZIVoSPED* bloco : Blocos()) {
        bloco->SetNomeArquivo(parcial);
        bloco->SetLinhasBuffer(FZIVoTXT.LinhasBuffer());
        bloco->Gravado = false;
        bloco->Conteudo().clear();
    }

    const QDate inicio = FDT_INI.date();
    const QDate fim = FDT_FIN.date();
    // The period must cover whole months: 1 to 29 February 2024 passes, since that month has 29
    // days, while an end on the 28th does not.
    FZIVoTXT.Check(inicio.day() == 1,
                   QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"));
    FZIVoTXT.Check(FDT_FIN >= FDT_INI, QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!"));
    FZIVoTXT.Check(fim.day() == fim.daysInMonth(),
                   QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"));

    for (TZIVoSPED* bloco : Blocos())
        bloco->QtdLinhas() = 0;
    FBloco_9->Registro9999().QTD_LIN = 0;
    // Entries are appended as the blocks are written, so those of an earlier attempt would be
    // listed again.
    FBloco_9->Registro9900().Clear();
    // Set last: an exception above leaves it false, and the next call goes through all the checks
    // again.
    FInicializado = true;
}

// Ends the generation and drops the records of all blocks. Gravado is left as it is; IniciaGeracao
// resets it. The names in FZIVoTXT are not changed here, which SaveFileTXT relies on when it
// deletes files after a failure.
void TZIVoSPEDFiscal::LimpaRegistros()
{
    const QList<TZIVoSPED*> ordem{FBloco_0.get(), FBloco_1.get(), FBloco_B.get(), FBloco_C.get(), FBloco_D.get(),
                                  FBloco_E.get(), FBloco_G.get(), FBloco_H.get(), FBloco_K.get(), FBloco_9.get()};
    for (TZIVoSPED* bloco : ordem)
        bloco->LimpaRegistros();
    FZIVoTXT.Conteudo().clear();
    if (FBlocoCAdiantado) {
        QFile::remove(NomeBlocoCAdiantado());
        FBlocoCAdiantado = false;
    }
    FInicializado = false;
}

QString TZIVoSPEDFiscal::NomeBlocoCAdiantado() const
{
    return TZIVoTXTClass::NomeParcial(FZIVoTXT.NomeArquivo()) + QStringLiteral("-C");
}

// Sends the block C records held so far to disk before the final save. If block 0 is already
// written they go straight to the common file, with block C left open; otherwise they wait in a
// separate file, since blocks 0 and B must come first. Has no effect when C001 says there is no
// data.
void TZIVoSPEDFiscal::AdiantaBloco_C()
{
    TBloco_C& bloco = *FBloco_C;
    if (bloco.RegistroC001().IND_MOV != imComDados)
        return;
    // (What a generation before this one left marked written is reset here.)
    IniciaGeracao();
    if (bloco.Gravado)
        return;
    if (FBloco_0->Gravado) {
        WriteBloco_C(false);
        return;
    }
    // Only the first early part redirects the block; later parts go on to the same separate file.
    if (!FBlocoCAdiantado) {
        bloco.SetNomeArquivo(NomeBlocoCAdiantado());
        FBlocoCAdiantado = true;
    }
    bloco.WriteRegistroC001();
    bloco.WriteBuffer();
    bloco.Conteudo().clear();
}

// Appends the separate block C file to the common one. WriteBloco_C calls it after block B is
// written, which puts the lines in their place in the file order.
void TZIVoSPEDFiscal::JuntaBlocoCAdiantado()
{
    TBloco_C& bloco = *FBloco_C;
    // The lines still buffered first, then the whole file in blocks.
    bloco.WriteBuffer();
    bloco.Conteudo().clear();
    const QString parcial = TZIVoTXTClass::NomeParcial(FZIVoTXT.NomeArquivo());
    QFile origem(NomeBlocoCAdiantado());
    QFile destino(parcial);
    // If the source is open, it was the destination that failed, and the message takes its error
    // text from that one.
    if (!origem.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EZIVoSPEDFiscalException(QStringLiteral("Não foi possível juntar o bloco C ao arquivo: ") +
                                       (origem.isOpen() ? destino.errorString() : origem.errorString()));
    QByteArray pedaco(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // A negative result is a read error and 0 the end of the file: 150 KiB are read as 64, 64
        // and 22 KiB, then 0.
        const qint64 lidos = origem.read(pedaco.data(), pedaco.size());
        if (lidos < 0)
            throw EZIVoSPEDFiscalException(QStringLiteral("Não foi possível ler o bloco C: ") + origem.errorString());
        if (lidos == 0)
            break;
        if (destino.write(pedaco.constData(), lidos) != lidos)
            throw EZIVoSPEDFiscalException(QStringLiteral("Não foi possível juntar o bloco C ao arquivo: ") +
                                           destino.errorString());
    }
    // QFile buffers its writes, so a full disk may show only here. The check has to come before
    // the source file is removed.
    if (!destino.flush())
        throw EZIVoSPEDFiscalException(QStringLiteral("Não foi possível juntar o bloco C ao arquivo: ") +
                                       destino.errorString());
    origem.close();
    origem.remove();
    // From here on block C writes to the common file, and with the flag off it is not joined a
    // second time.
    bloco.SetNomeArquivo(parcial);
    FBlocoCAdiantado = false;
}

void TZIVoSPEDFiscal::SaveFileTXT()
{
    // Stays false when IniciaGeracao fails. The names in FZIVoTXT may then belong to an earlier
    // generation, whose finished file must not be deleted.
    bool iniciada = false;
    FFalhaAntesDeConcluir = nullptr;
    try {
        IniciaGeracao();
        iniciada = true;
        WriteBloco_0();
        WriteBloco_B();
        WriteBloco_C(true);
        WriteBloco_D();
        WriteBloco_E();
        WriteBloco_G();
        WriteBloco_H();
        WriteBloco_K();
        WriteBloco_1();
        WriteBloco_9();
    } catch (...) {
        LimpaRegistros();
        // No half file under the official name, nor a temporary one left behind.
        if (iniciada) {
            QFile::remove(TZIVoTXTClass::NomeParcial(FZIVoTXT.NomeArquivo()));
            QFile::remove(FZIVoTXT.NomeArquivo());
        }
        throw;
    }
    LimpaRegistros();
    // A failure of the AntesDeConcluir handler is raised only now, outside the try, so that the
    // catch above does not delete the finished file.
    if (FFalhaAntesDeConcluir)
        std::rethrow_exception(std::exchange(FFalhaAntesDeConcluir, nullptr));
}

void TZIVoSPEDFiscal::CancelaGeracao() { LimpaRegistros(); }

void TZIVoSPEDFiscal::Adiciona9900(const QString& REG, int Quantidade)
{
    TRegistro9900& r = FBloco_9->Registro9900().New();
    r.REG_BLC = REG;
    r.QTD_REG_BLC = Quantidade;
}

// Lists the block's records in 9900. It must run after the block's lines are written, because the
// counters grow during the writing. Counts of 3, 0 and 0 with Sempre give two entries, 3 and 0; a
// block without data lists just its x001.
void TZIVoSPEDFiscal::AbreBloco(TZIVoSPED& Bloco)
{
    Adiciona9900(Bloco.Bloco() + QStringLiteral("001"), 1);
    if (Bloco.Abertura().IND_MOV != imComDados)
        return;
    for (const TContagemSPED& c : Bloco.Contagens())
        if (c.Quantidade > 0 || c.Sempre)
            Adiciona9900(c.REG, c.Quantidade);
}

// Flushes the block's lines in either case. With Gravado false the x990 line and its entry are
// left out and the block stays open for more records.
void TZIVoSPEDFiscal::FechaBloco(TZIVoSPED& Bloco, bool Gravado)
{
    if (Gravado) {
        Adiciona9900(Bloco.Bloco() + QStringLiteral("990"), 1);
        Bloco.EscreveFechamento();
    }
    Bloco.WriteBuffer();
    Bloco.Conteudo().clear();
    Bloco.Gravado = Gravado;
}

// Writes one block, first calling itself for the position before it. Asking for block D on a fresh
// generation therefore writes 0, B, C and D in that order, and a block already written ends the
// chain.
void TZIVoSPEDFiscal::WriteBloco(int Posicao)
{
    TZIVoSPED& bloco = *Blocos()[Posicao];
    if (bloco.Gravado)
        return;
    if (Posicao == posC) {
        WriteBloco_C(true);
        return;
    }
    if (Posicao == pos0) {
        // The recursion ends at block 0, so this one check covers a call for a later block too.
        if (!FInicializado)
            throw EZIVoSPEDFiscalException(QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
    } else {
        WriteBloco(Posicao - 1);
    }
    const QDate inicio = FDT_INI.date();
    const bool fora = (Posicao == posB && inicio < QDate(2019, 1, 1)) ||
                      (Posicao == posG && inicio < QDate(2011, 1, 1)) ||
                      (Posicao == posK && inicio < QDate(2016, 1, 1));
    // Before its starting year the block leaves no line and no 9900 entry, but it is marked as
    // written so that the blocks after it can proceed. A period starting in December 2018 skips
    // block B.
    if (fora) {
        bloco.Gravado = true;
        return;
    }
    if (Posicao == pos9) {
        WriteBloco_9();
        return;
    }
    if (Posicao == pos0) {
        // Record 0000 precedes even 0001, so its line and its entry are made here, ahead of the
        // block's opening.
        Adiciona9900(QStringLiteral("0000"), 1);
        FBloco_0->WriteRegistro0000();
    }
    bloco.EscreveAbertura();
    AbreBloco(bloco);
    FechaBloco(bloco);
}

void TZIVoSPEDFiscal::WriteBloco_0() { WriteBloco(pos0); }
void TZIVoSPEDFiscal::WriteBloco_B() { WriteBloco(posB); }
void TZIVoSPEDFiscal::WriteBloco_D() { WriteBloco(posD); }
void TZIVoSPEDFiscal::WriteBloco_E() { WriteBloco(posE); }
void TZIVoSPEDFiscal::WriteBloco_G() { WriteBloco(posG); }
void TZIVoSPEDFiscal::WriteBloco_H() { WriteBloco(posH); }
void TZIVoSPEDFiscal::WriteBloco_K() { WriteBloco(posK); }
void TZIVoSPEDFiscal::WriteBloco_1() { WriteBloco(pos1); }

// With FechaBlocoC false the block stays open and a later call adds the next part. The call that
// closes it writes C990 and makes the 9900 entries.
void TZIVoSPEDFiscal::WriteBloco_C(bool FechaBlocoC)
{
    TBloco_C& bloco = *FBloco_C;
    if (bloco.Gravado)
        return;
    WriteBloco(posB);
    if (FBlocoCAdiantado)
        JuntaBlocoCAdiantado();
    bloco.WriteRegistroC001();
    // Without data there are no further parts to wait for, so the block is closed whatever the
    // caller asked.
    if (bloco.RegistroC001().IND_MOV == imSemDados)
        FechaBlocoC = true;
    // Left to the closing call, because an entry per part would list the same record code several
    // times.
    if (FechaBlocoC)
        AbreBloco(bloco);
    FechaBloco(bloco, FechaBlocoC);
}

void TZIVoSPEDFiscal::WriteBloco_9()
{
    TBloco_9& bloco = *FBloco_9;
    if (bloco.Gravado)
        return;
    WriteBloco(pos1);
    Adiciona9900(QStringLiteral("9001"), 1);
    bloco.WriteRegistro9001();
    // The entries so far, plus this one, plus the two for 9990 and 9999 added below: 20 entries
    // before it give 23, the number of 9900 lines written.
    Adiciona9900(QStringLiteral("9900"), bloco.Registro9900().Count() + 1 + 2);
    Adiciona9900(QStringLiteral("9990"), 1);
    Adiciona9900(QStringLiteral("9999"), 1);
    bloco.WriteRegistro9900();
    bloco.WriteRegistro9990();
    // Lines of block K count from 2015, although the block is written only from 2016
    // (where it is not written its count is 0).
    int total = bloco.Registro9999().QTD_LIN + FBloco_0->QtdLinhas() + FBloco_1->QtdLinhas() + FBloco_C->QtdLinhas() +
                FBloco_D->QtdLinhas() + FBloco_E->QtdLinhas() + FBloco_H->QtdLinhas() + bloco.QtdLinhas();
    if (FBloco_B->DT_INI.date() >= QDate(2019, 1, 1))
        total += FBloco_B->QtdLinhas();
    if (FBloco_G->DT_INI.date() >= QDate(2011, 1, 1))
        total += FBloco_G->QtdLinhas();
    if (FBloco_K->DT_INI.date() >= QDate(2015, 1, 1))
        total += FBloco_K->QtdLinhas();
    // Set after the closing lines of all blocks are written, since each x990 line raises its
    // block's count.
    bloco.Registro9999().QTD_LIN = total;
    bloco.WriteRegistro9999();
    bloco.WriteBuffer();
    bloco.Conteudo().clear();
    // The handler receives the name of the temporary file, with all lines already flushed to it.
    if (AntesDeConcluir) {
        try {
            AntesDeConcluir(bloco.NomeArquivo());
        } catch (...) {
            // Kept rather than raised, so that the file still gets its final name; SaveFileTXT
            // raises it at the end.
            FFalhaAntesDeConcluir = std::current_exception();
        }
    }
    TZIVoTXTClass::ConcluiArquivo(bloco.NomeArquivo(), FZIVoTXT.NomeArquivo());
    // Marked only after the file has its final name, so a failure there leaves the block
    // unwritten.
    bloco.Gravado = true;
}
