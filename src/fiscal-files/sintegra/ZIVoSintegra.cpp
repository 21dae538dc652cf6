/*
 * Writes the Sintegra text file from the register records held in memory. GeraArquivo drives the
 * work: it sorts some lists, turns records into lines through the Linha overloads and hands them
 * to TEscritor, which encodes them and replaces the target only at the end. Escreve60 deals with
 * the 60 family, whose order depends on the validator version, and may move records between lists.
 * Escreve90 then counts what the lists hold and writes the closing lines, so it has to run after
 * Escreve60. The lists are emptied when GeraArquivo ends, by return or by exception, so they must
 * be filled again for each file.
 */
#include "ZIVoSintegra.h"

#include "ArquivoSeguro.h"
#include "CodePage.h"
#include "Exception.h"
#include "Formatacao.h"
#include "SintegraCampos.h"
#include "SintegraLayout.h"
#include "Textos.h"

#include <QSaveFile>

#include <algorithm>

using SintegraLayout::Linha;

namespace {

// Sorts the pointers by comparing the records they point to; the records themselves do not move in
// memory. EhMenor must be a strict "less than", as std::stable_sort requires.
template <class T, class Menor>
void Ordena(std::vector<std::unique_ptr<T>>& Itens, Menor EhMenor)
{
    // The stable sort keeps records with equal keys in the order they were added, so the same
    // input gives the same file.
    std::stable_sort(Itens.begin(), Itens.end(),
                     [&](const std::unique_ptr<T>& A, const std::unique_ptr<T>& B) { return EhMenor(*A, *B); });
}

const QString CR = QStringLiteral("\r");

}  // namespace

// The file being written: every line checked and encoded, into a temporary file
// that replaces the target only on Conclui.
class TZIVoSintegra::TEscritor {
public:
    explicit TEscritor(const QString& NomeArquivo) : FArquivo(NomeArquivo)
    {
        if (!FArquivo.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(NomeArquivo, FArquivo.errorString()));
    }

    // A line of the registers whose length is fixed at 126.
    void Escreve(const QString& Linha)
    {
        // The length is counted in characters of the QString, before the encoding and without the
        // line end. A line of 125 or 127 stops the whole generation.
        if (Linha.size() != 126)
            throw Exception(QStringLiteral("Registro inválido!") + CR + QStringLiteral("Deve conter 126 posições. ") + CR +
                            QStringLiteral("Registro: ") + Linha + CR + QStringLiteral("possui ") +
                            QString::number(Linha.size()) + QStringLiteral(" posições."));
        EscreveSemVerificar(Linha);
    }

    // A line of the SAPI and tax-substitution 88 records, whose lengths differ.
    void EscreveSemVerificar(const QString& Linha)
    {
        const QByteArray bytes = CodificaLarguraFixa(Linha, cpSistema) + "\r\n";
        // A failed write returns -1 and a partial one fewer bytes, so comparing with the full size
        // catches both.
        if (FArquivo.write(bytes) != bytes.size())
            Falha();
    }

    // Must be the last call, after all lines are written. If an exception skips it, the previous
    // target file stays as it was.
    void Conclui()
    {
        if (!ConfirmaGravacao(FArquivo))
            Falha();
    }

private:
    [[noreturn]] void Falha()
    {
        throw Exception(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(FArquivo.fileName(), FArquivo.errorString()));
    }

    // When a QSaveFile is destroyed without a commit it discards its temporary file, so the error
    // paths need no cleanup of their own.
    QSaveFile FArquivo;
};

// Linha is resolved by the record type of the list, so a new kind of register needs its own
// overload in SintegraLayout before its list can be passed here.
template <class Lista>
void TZIVoSintegra::EscreveLista(TEscritor& Saida, const Lista& L, bool Verifica)
{
    for (const auto& r : L.FItens)
        Verifica ? Saida.Escreve(Linha(*r)) : Saida.EscreveSemVerificar(Linha(*r));
}

TZIVoSintegra::TZIVoSintegra() = default;

TZIVoSintegra::~TZIVoSintegra() { LimparRegistros(); }

// Empties only the lists. The single records FRegistro10, FRegistro11, FRegistro88EC and
// FRegistro88SF keep their values from one file to the next.
void TZIVoSintegra::LimparRegistros()
{
    FRegistros50.Clear();
    FRegistros51.Clear();
    FRegistros53.Clear();
    FRegistros54.Clear();
    FRegistros55.Clear();
    FRegistros56.Clear();
    FRegistros60M.Clear();
    FRegistros60A.Clear();
    FRegistros60D.Clear();
    FRegistros60I.Clear();
    FRegistros60R.Clear();
    FRegistros61.Clear();
    FRegistros61R.Clear();
    FRegistros70.Clear();
    FRegistros71.Clear();
    FRegistros74.Clear();
    FRegistros75.Clear();
    FRegistros76.Clear();
    FRegistros77.Clear();
    FRegistros85.Clear();
    FRegistros86.Clear();
    FRegistros88Ean.Clear();
    FRegistros88C.Clear();
    FRegistros88D.Clear();
    FRegistros88E.Clear();
    FRegistros88T.Clear();
    FRegistros88SP02.Clear();
    FRegistros88SP03.Clear();
    FRegistros88STES.Clear();
    FRegistros88STITNF.Clear();
}

void TZIVoSintegra::GeraArquivo()
{
    // Whatever happens, the next file starts from empty lists.
    struct TLimpaAoSair {
        TZIVoSintegra* Sintegra;
        ~TLimpaAoSair() { Sintegra->LimparRegistros(); }
    } limpa{this};

    if (Trim(FFileName).isEmpty())
        throw Exception(QStringLiteral("Informe um nome de arquivo!"));
    TEscritor saida(FFileName);

    const auto todos = [&](const auto& Lista) { EscreveLista(saida, Lista); };
    const auto todosSemVerificar = [&](const auto& Lista) { EscreveLista(saida, Lista, false); };
    const auto porData = [](const auto& A, const auto& B) { return A.DataDocumento < B.DataDocumento; };

    saida.Escreve(Linha(FRegistro10));
    saida.Escreve(Linha(FRegistro11));
    todos(FRegistros50);
    Ordena(FRegistros51.FItens, porData);
    todos(FRegistros51);
    todos(FRegistros53);
    for (const auto& r54 : FRegistros54.FItens) {
        saida.Escreve(Linha(*r54));
        for (const auto& r56 : FRegistros56.FItens)
            if (r56->Cfop == r54->CFOP && r56->Modelo == r54->Modelo && r56->Serie == r54->Serie &&
                r56->Numero == r54->Numero && r56->NumeroItem == r54->NumeroItem)
                saida.Escreve(Linha(*r56));
    }
    todos(FRegistros55);
    // Under vv524 this call empties the 60A, 60D and 60I lists of the component, so they cannot be
    // read as flat lists after it.
    Escreve60(saida);
    todos(FRegistros60R);
    todos(FRegistros61);
    todos(FRegistros61R);
    Ordena(FRegistros70.FItens, porData);
    todos(FRegistros70);
    Ordena(FRegistros71.FItens, porData);
    todos(FRegistros71);
    todos(FRegistros74);
    Ordena(FRegistros75.FItens, [](const TRegistro75& A, const TRegistro75& B) { return A.Codigo < B.Codigo; });
    todos(FRegistros75);
    todos(FRegistros76);
    todos(FRegistros77);
    todos(FRegistros85);
    Ordena(FRegistros86.FItens, [](const TRegistro86& A, const TRegistro86& B) { return A.DataRegistro < B.DataRegistro; });
    todos(FRegistros86);

    // The conditions on the 88 records from here on are repeated in Escreve90 to count them.
    // Change both places together, or the totals will differ from the lines written.
    if (FInforma88EAN)
        todos(FRegistros88Ean);
    if (!Trim(FRegistro88EC.NomeContabilista).isEmpty())
        saida.Escreve(Linha(FRegistro88EC));
    if (!Trim(FRegistro88SF.NomeEmpresa).isEmpty())
        saida.Escreve(Linha(FRegistro88SF));
    if (FInforma88SME)
        saida.Escreve(SintegraLayout::Linha88SME(FRegistro10));
    if (FInforma88SMS)
        saida.Escreve(SintegraLayout::Linha88SMS(FRegistro10));
    if (FInforma88C) {
        todos(FRegistros88C);
        todos(FRegistros88D);
        todos(FRegistros88E);
        todos(FRegistros88T);
    }
    if (FInformaSapiMG) {
        todosSemVerificar(FRegistros88SP02);
        todosSemVerificar(FRegistros88SP03);
    }
    todosSemVerificar(FRegistros88STES);
    todosSemVerificar(FRegistros88STITNF);

    Escreve90(saida);
    saida.Conclui();
}

namespace {

// Moves every record of Origem under the 60M of the same day and serial number (the
// first one in list order), into the 60M's list chosen by Destino.
template <class T, class Lista>
void Anexa(std::vector<std::unique_ptr<T>>& Origem, std::vector<std::unique_ptr<TRegistro60M>>& Mestres,
           Lista TRegistro60M::*Destino, const QString& Tipo)
{
    // The records are taken out first and the source is cleared explicitly, because a moved-from
    // vector has no guaranteed content. The source must end up empty so that no null pointers
    // remain in it.
    std::vector<std::unique_ptr<T>> pendentes = std::move(Origem);
    Origem.clear();
    for (auto& r : pendentes) {
        auto mestre = std::find_if(Mestres.begin(), Mestres.end(), [&](const std::unique_ptr<TRegistro60M>& M) {
            return M->Emissao == r->Emissao && M->NumSerie == r->NumSerie;
        });
        // A detail without its 60M aborts the file, since under this layout there is no place to
        // write it.
        if (mestre == Mestres.end())
            throw Exception(QStringLiteral("Registro %1 sem registro 60M correspondente!").arg(Tipo) + CR +
                            FormatDateTime(FormatoBrasil().ShortDateFormat, r->Emissao) + QStringLiteral(" - ") +
                            r->NumSerie);
        ((**mestre).*Destino).Add(std::move(r));
    }
}

}  // namespace

// With two 60M records, each with one 60A, vv524 gives 60M, 60A, 60M, 60A, while the other layout
// gives 60M, 60M, 60A, 60A.
void TZIVoSintegra::Escreve60(TEscritor& Saida)
{
    auto& mestres = FRegistros60M.FItens;
    if (FVersaoValidador == vv524) {
        Anexa(FRegistros60A.FItens, mestres, &TRegistro60M::Regs60A, QStringLiteral("60A"));
        Anexa(FRegistros60D.FItens, mestres, &TRegistro60M::Regs60D, QStringLiteral("60D"));
        Anexa(FRegistros60I.FItens, mestres, &TRegistro60M::Regs60I, QStringLiteral("60I"));
    }
    // Sorting after Anexa is harmless to the details: they belong to their 60M and travel with it.
    Ordena(mestres, [](const TRegistro60M& A, const TRegistro60M& B) {
        return A.Emissao < B.Emissao || (A.Emissao == B.Emissao && A.CRZ < B.CRZ);
    });
    if (FVersaoValidador == vv524) {
        for (const auto& m : mestres) {
            Saida.Escreve(Linha(*m));
            EscreveLista(Saida, m->Regs60A);
            EscreveLista(Saida, m->Regs60D);
            EscreveLista(Saida, m->Regs60I);
        }
        return;
    }
    EscreveLista(Saida, FRegistros60M);
    EscreveLista(Saida, FRegistros60A);
    EscreveLista(Saida, FRegistros60D);
    EscreveLista(Saida, FRegistros60I);
}

// Builds the closing 90 lines: first the pairs of register kind and quantity, then a last line
// with the grand total. Each line ends with the number of 90 lines, so that number must be known
// before the first is written.
void TZIVoSintegra::Escreve90(TEscritor& Saida)
{
    // Under vv524 the day details were moved under their 60M; under vv523 they stay
    // in the component's lists.
    int qtd60A = FRegistros60A.Count(), qtd60D = FRegistros60D.Count(), qtd60I = FRegistros60I.Count();
    if (FVersaoValidador == vv524) {
        qtd60A = qtd60D = qtd60I = 0;
        for (const auto& m : FRegistros60M.FItens) {
            qtd60A += m->Regs60A.Count();
            qtd60D += m->Regs60D.Count();
            qtd60I += m->Regs60I.Count();
        }
    }
    int qtd88 = 0;
    if (FInforma88EAN)
        qtd88 += FRegistros88Ean.Count();
    if (!Trim(FRegistro88EC.NomeContabilista).isEmpty())
        ++qtd88;
    if (!Trim(FRegistro88SF.NomeEmpresa).isEmpty())
        ++qtd88;
    if (FInforma88SME)
        ++qtd88;
    if (FInforma88SMS)
        ++qtd88;
    // These two kinds are counted without a flag because GeraArquivo also writes them without one.
    qtd88 += FRegistros88STES.Count() + FRegistros88STITNF.Count();
    if (FInforma88C)
        qtd88 += FRegistros88C.Count() + FRegistros88D.Count() + FRegistros88E.Count() + FRegistros88T.Count();
    if (FInformaSapiMG)
        qtd88 += FRegistros88SP02.Count() + FRegistros88SP03.Count();

    // The order of this table is the order of the pairs in the file. It has 17 kinds, so there are
    // at most two lines of pairs and three 90 lines, and the final count stays a single digit.
    const struct {
        const char* Tipo;
        int Quantidade;
    } tipos[] = {
        {"50", FRegistros50.Count()},
        {"51", FRegistros51.Count()},
        {"53", FRegistros53.Count()},
        {"54", FRegistros54.Count()},
        {"55", FRegistros55.Count()},
        {"56", FRegistros56.Count()},
        {"60", FRegistros60M.Count() + qtd60A + qtd60D + qtd60I + FRegistros60R.Count()},
        {"61", FRegistros61.Count() + FRegistros61R.Count()},
        {"70", FRegistros70.Count()},
        {"71", FRegistros71.Count()},
        {"74", FRegistros74.Count()},
        {"75", FRegistros75.Count()},
        {"76", FRegistros76.Count()},
        {"77", FRegistros77.Count()},
        {"85", FRegistros85.Count()},
        {"86", FRegistros86.Count()},
        {"88", qtd88},
    };

    // Every kind present gets its pair; nine pairs fill a line.
    QStringList pares;
    int total = 2;  // registers 10 and 11
    for (const auto& t : tipos) {
        if (t.Quantidade <= 0)
            continue;
        pares << QLatin1String(t.Tipo) + SintegraCampos::I(t.Quantidade, 8);
        total += t.Quantidade;
    }
    const int paresPorLinha = 9;
    // Division rounded up: 9 pairs give 17 / 9 = 1 line, 10 pairs give 18 / 9 = 2, and no pairs
    // give 0, leaving only the total line.
    const int linhasPares = int((pares.size() + paresPorLinha - 1) / paresPorLinha);
    const int linhas90 = linhasPares + 1;
    // The total includes the 90 lines themselves. With 20 records of kind 50 and 5 of kind 75, it
    // is 2 + 20 + 5 = 27, plus one line of pairs and the last line, 29.
    total += linhas90;

    const QString inicio = SintegraLayout::Inicio90(FRegistro10);
    const QString numeroLinhas = QString::number(linhas90);
    for (int l = 0; l < linhasPares; ++l) {
        // The last group may be short: with 11 pairs, the second line takes the 2 that remain.
        const QString linha = inicio + pares.mid(l * paresPorLinha, paresPorLinha).join(QString());
        // Nine pairs of 10 characters after the 30 of the start make 120; padding to 125 puts the
        // count at position 126. A longer line keeps its own width instead of being fitted to 125,
        // so Escreve refuses it.
        Saida.Escreve(AlinhaEsquerda(linha, qMax(125, int(linha.size()))) + numeroLinhas);
    }
    // Written even when there are no pairs, with "99" in the place of the register kind.
    const QString ultima = inicio + QStringLiteral("99") + SintegraCampos::I(total, 8);
    Saida.Escreve(AlinhaEsquerda(ultima, qMax(125, int(ultima.size()))) + numeroLinhas);
}
