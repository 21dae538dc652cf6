/*
 * Generates the whole text file from the records the caller filled into the blocks. The setters
 * copy shared settings into every block, IniciaGeracao readies the temporary file, flags and
 * counts, and then the blocks are written in the order A, C, 9. While A and C are written they
 * leave their 9900 entries in block 9, which is why block 9 has to come last: it lists those
 * entries, totals the lines and turns the temporary file into the final one. SaveFileTXT runs this
 * sequence and leaves the component empty for another file.
 */
#include "ZIVoAtoCotepe35_2005.h"

#include "Caminhos.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <QFile>

namespace AtoCotepe35 {

TZIVoAtoCotepe35_2005::TZIVoAtoCotepe35_2005()
    : FBloco_A(std::make_unique<TBloco_A>()),
      FBloco_C(std::make_unique<TBloco_C>()),
      FBloco_9(std::make_unique<TBloco_9>())
{
    // The setters below loop over the blocks, so they depend on the initializer list having
    // created all three already.
    FZIVoTXT.SetLinhasBuffer(1000);
    SetPath(PastaPrograma());
    SetDelimitador(QStringLiteral("|"));
    SetCurMascara(QStringLiteral("#0.00"));
    SetTrimString(true);
}

TZIVoAtoCotepe35_2005::~TZIVoAtoCotepe35_2005() = default;

QList<TZIVoTXTClass*> TZIVoAtoCotepe35_2005::Blocos() const
{
    // The pointers are borrowed; the unique_ptr members keep ownership.
    return {FBloco_A.get(), FBloco_C.get(), FBloco_9.get()};
}

void TZIVoAtoCotepe35_2005::SetPath(const QString& Valor) { FPath = IncluiDelimitador(Trim(Valor)); }

void TZIVoAtoCotepe35_2005::SetArquivo(const QString& Valor)
{
    FArquivo = ExtraiNomeArquivo(Valor);
    // The folder is what remains in front of the name: "dir/nota.txt" has 12 characters and
    // "nota.txt" 8, so the first 4, "dir/", become the path. A bare name leaves FPath as it was.
    const QString pasta = Valor.left(Valor.size() - FArquivo.size());
    if (!pasta.isEmpty())
        SetPath(pasta);
}

void TZIVoAtoCotepe35_2005::SetDelimitador(const QString& Valor)
{
    for (TZIVoTXTClass* bloco : Blocos())
        bloco->SetDelimitador(Valor);
}

void TZIVoAtoCotepe35_2005::SetTrimString(bool Valor)
{
    for (TZIVoTXTClass* bloco : Blocos())
        bloco->SetTrimString(Valor);
}

void TZIVoAtoCotepe35_2005::SetCurMascara(const QString& Valor)
{
    for (TZIVoTXTClass* bloco : Blocos())
        bloco->SetCurMascara(Valor);
}

void TZIVoAtoCotepe35_2005::SetDT_INI(const QDateTime& Valor)
{
    // The getters read block A alone, so the three copies must stay equal.
    FBloco_A->DT_INI = FBloco_C->DT_INI = FBloco_9->DT_INI = Valor;
}

void TZIVoAtoCotepe35_2005::SetDT_FIN(const QDateTime& Valor)
{
    FBloco_A->DT_FIN = FBloco_C->DT_FIN = FBloco_9->DT_FIN = Valor;
}

namespace {
// A date of the period as a point of the day count: no date is its zero, 30/12/1899.
QDateTime NaContagem(const QDateTime& Valor)
{
    // A missing date thus fails the later checks too: as a start its day is 30, not 1, and as an
    // end it is not the last day of December.
    return TZIVoTXTClass::DataNula(Valor) ? QDateTime(DataZero, QTime(0, 0)) : Valor;
}
}  // namespace

void TZIVoAtoCotepe35_2005::IniciaGeracao()
{
    if (FInicializado)
        return;
    if (Trim(FArquivo).isEmpty() || Trim(FPath).isEmpty())
        throw Exception(QStringLiteral("Caminho ou nome do arquivo não informado!"));

    // The blocks go to a temporary file, renamed to the file's name after its last line.
    FZIVoTXT.SetNomeArquivo(CaminhoLocal(FPath + FArquivo));
    FZIVoTXT.Reset();
    const QString parcial = TZIVoTXTClass::NomeParcial(FZIVoTXT.NomeArquivo());
    // The blocks append, so lines left by an interrupted run would otherwise stand ahead of the
    // new ones.
    QFile::remove(parcial);
    for (TZIVoTXTClass* bloco : Blocos()) {
        bloco->SetNomeArquivo(parcial);
        bloco->SetLinhasBuffer(FZIVoTXT.LinhasBuffer());
        bloco->Conteudo().clear();
    }
    // A flag still true from an earlier file would make the block writers return without writing.
    FBloco_A->Gravado = FBloco_C->Gravado = FBloco_9->Gravado = false;

    const QDateTime inicio = NaContagem(DT_INI());
    const QDateTime fim = NaContagem(DT_FIN());
    // Taken at midnight to compare with period dates that carry no time; an end dated today
    // passes.
    const QDateTime hoje(Agora().date(), QTime(0, 0));
    FZIVoTXT.Check(!TZIVoTXTClass::DataNula(DT_INI()),
                   QStringLiteral("CHECAGEM INICIAL: Informe a data inicial das informações contidas no arquivo!"));
    FZIVoTXT.Check(!TZIVoTXTClass::DataNula(DT_FIN()),
                   QStringLiteral("CHECAGEM INICIAL: Informe a data final das informações contidas no arquivo!"));
    FZIVoTXT.Check(
        inicio.date().day() == 1,
        QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"));
    FZIVoTXT.Check(fim >= inicio, QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!"));
    FZIVoTXT.Check(
        hoje >= fim,
        QStringLiteral("CHECAGEM INICIAL: A data final \"%1\" não pode ser superior a data atual \"%2\"!")
            .arg(FormatDateTime(QStringLiteral("ddddd"), fim), FormatDateTime(QStringLiteral("ddddd"), hoje)));
    // For 2023 a February period must end on day 28, for 2024 on day 29.
    FZIVoTXT.Check(fim.date().day() == fim.date().daysInMonth(),
                   QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"));

    // Zero also tells WriteRegistroA001 that the opening line has not been written yet.
    FBloco_A->RegistroA990().QTD_LIN_A = 0;
    FBloco_C->RegistroC990().QTD_LIN_C = 0;
    FBloco_9->Registro9990().QTD_LIN_9 = 0;
    FBloco_9->Registro9999().QTD_LIN = 0;
    // Set last, so that a call that threw can be repeated in full.
    FInicializado = true;
}

void TZIVoAtoCotepe35_2005::LimpaRegistros()
{
    FBloco_A->LimpaRegistros();
    FBloco_C->LimpaRegistros();
    FBloco_9->LimpaRegistros();
    FZIVoTXT.Conteudo().clear();
    FInicializado = false;
}

void TZIVoAtoCotepe35_2005::SaveFileTXT()
{
    // Stays false when IniciaGeracao throws. FZIVoTXT may then still hold the name of an earlier,
    // finished file, which the cleanup must not delete.
    bool iniciada = false;
    try {
        IniciaGeracao();
        iniciada = true;
        WriteBloco_A();
        WriteBloco_C();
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
}

void TZIVoAtoCotepe35_2005::Adiciona9900(const QString& REG, int Quantidade)
{
    TRegistro9900& r = FBloco_9->Registro9900().New();
    r.REG_BLC = REG;
    r.QTD_REG_BLC = Quantidade;
}

template <class B>
void TZIVoAtoCotepe35_2005::WriteBloco(B& Bloco, const TOpenBlocos& Abertura, const char* Letra, void (B::*Abre)(),
                                       void (B::*Fecha)())
{
    if (Bloco.Gravado)
        return;
    (Bloco.*Abre)();
    // Comes after Abre, because writing the records is what fills the counters that Contagens
    // reads. With 3 A020 and 6 A200 the entries are A001 1, A020 3, A200 6 and A990 1; without
    // data only A001 and A990 remain.
    const QString letra = QString::fromLatin1(Letra);
    Adiciona9900(letra + QStringLiteral("001"), 1);
    if (Abertura.IND_MOV == imovComDados)
        for (const TContagemSPED& c : Bloco.Contagens())
            if (c.Quantidade > 0)
                Adiciona9900(c.REG, c.Quantidade);
    Adiciona9900(letra + QStringLiteral("990"), 1);
    (Bloco.*Fecha)();
    Grava(Bloco);
}

template <class B>
void TZIVoAtoCotepe35_2005::Grava(B& Bloco)
{
    Bloco.WriteBuffer();
    // Emptied so that the same lines cannot be appended twice.
    Bloco.Conteudo().clear();
    Bloco.Gravado = true;
}

void TZIVoAtoCotepe35_2005::WriteBloco_A()
{
    WriteBloco(*FBloco_A, FBloco_A->RegistroA001(), "A", &TBloco_A::WriteRegistroA001, &TBloco_A::WriteRegistroA990);
}

void TZIVoAtoCotepe35_2005::WriteBloco_C()
{
    WriteBloco(*FBloco_C, FBloco_C->RegistroC001(), "C", &TBloco_C::WriteRegistroC001, &TBloco_C::WriteRegistroC990);
}

void TZIVoAtoCotepe35_2005::WriteBloco_9()
{
    TBloco_9& bloco = *FBloco_9;
    if (bloco.Gravado)
        return;
    Adiciona9900(QStringLiteral("9001"), 1);
    bloco.WriteRegistro9001();
    // Counts the entries so far, plus this one, plus the two added next. With A and C lacking
    // data, the list holds A001, A990, C001, C990 and 9001, so 5 + 1 + 2 gives 8 lines of 9900. An
    // entry added elsewhere in this method must be reflected here.
    Adiciona9900(QStringLiteral("9900"), bloco.Registro9900().Count() + 1 + 2);
    Adiciona9900(QStringLiteral("9990"), 1);
    Adiciona9900(QStringLiteral("9999"), 1);
    bloco.WriteRegistro9900();
    bloco.WriteRegistro9990();
    // Needs the closing records of all blocks written first, since their counts are final only
    // then. Blocks of 40, 25 and 30 lines add 95.
    bloco.Registro9999().QTD_LIN +=
        FBloco_A->RegistroA990().QTD_LIN_A + FBloco_C->RegistroC990().QTD_LIN_C + bloco.Registro9990().QTD_LIN_9;
    bloco.WriteRegistro9999();
    Grava(bloco);
    // Last step, so the official name appears only on a complete file; a failure here still
    // reaches the cleanup in SaveFileTXT.
    TZIVoTXTClass::ConcluiArquivo(bloco.NomeArquivo(), FZIVoTXT.NomeArquivo());
}

}  // namespace AtoCotepe35
