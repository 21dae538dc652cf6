/*
 * Turns a cheque's data into texts placed by line and column on a short page. ImprimirCheque finds
 * the bank's layout, converts its columns to printer columns, works out the room for each bounded
 * field and splits the amount in words. The collected fields are then sorted and printed in that
 * order. ColCheque bounds the amount and both lines of words, so changing it also moves the break
 * between them.
 */
#include "ZIVoCHQImpressoraComum.h"

#include "Decimal.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoExtenso.h"

#include <algorithm>

namespace {

// Layout columns per printer column.
constexpr double PassoLayout = 1.18644;

const char* const NomesMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                  "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

struct TItemCheque {
    int Linha;
    int Coluna;
    QByteArray Texto;
    QByteArray Chave;
};

// Texto filled on the right with Caractere to exactly Largura bytes, or cut.
QByteArray Completa(const QByteArray& Texto, int Largura, char Caractere)
{
    return Texto.leftJustified(std::max(Largura, 0), Caractere, true);
}

// Texto filled on the left with blanks to exactly Largura bytes, or cut.
QByteArray AlinhaADireita(const QByteArray& Texto, int Largura)
{
    // A start column beyond the cheque's width gives a negative width; it counts as zero and
    // leaves the field empty.
    Largura = std::max(Largura, 0);
    return Texto.size() >= Largura ? Texto.left(Largura) : QByteArray(Largura - Texto.size(), ' ') + Texto;
}

}  // namespace

TZIVoCHQImpressoraComum::TZIVoCHQImpressoraComum(QObject* AOwner) : TZIVoCHQClass(AOwner)
{
    fpDevice->SetHardFlow(true);
    fpModeloStr = QStringLiteral("Imp.Comum");
}

int TZIVoCHQImpressoraComum::ColunaImpressora(int ColunaLayout)
{
    // Layout column 100 gives 100 / 1.18644 = 84.29, so printer column 84.
    return int(ArredondaDecimais(ColunaLayout / PassoLayout, 0, raMeioPar));
}

void TZIVoCHQImpressoraComum::Ativar()
{
    ExigePorta(!fpDevice->Porta().isEmpty());
    TZIVoCHQClass::Ativar();
}

bool TZIVoCHQImpressoraComum::ChequePronto() { return fpDevice->EmLinha(1); }

void TZIVoCHQImpressoraComum::ImprimirCheque()
{
    ExigePronta();
    const TZIVoCHQFormatoBanco* f = fpModelosCheque->AchaModeloBanco(fpBanco);
    if (!f)
        throw Exception(QStringLiteral("Modelo de Cheque do Banco:") + fpBanco + QStringLiteral("não encontrado."));

    fpDevice->EnviaString(CmdImpZera);
    fpDevice->EnviaString(CmdTamanhoPag + char(LinCheque));
    fpDevice->EnviaString(CmdImp_7_72);

    TZIVoExtenso extenso;
    extenso.SetValor(fpValor);
    // Encoded before the split, so that sizes count bytes, which the width arithmetic below takes
    // as one printer column each.
    const QByteArray palavras = CodificarPaginaDeCodigo(extenso.Texto());

    const int colValor = ColunaImpressora(f->ColunaValor);
    const int colExtenso1 = ColunaImpressora(f->ColunaExtenso1);
    const int colExtenso2 = ColunaImpressora(f->ColunaExtenso2);
    // Room from the starting column to the cheque's right edge: with the default 65, a start at
    // printer column 10 leaves 55.
    const int w1 = ColCheque - colExtenso1;
    const int w2 = ColCheque - colExtenso2;
    const int w0 = ColCheque - colValor - 1;
    // Room between place and day less two layout columns: place at 20 and day at 60 give 38 /
    // 1.18644 = 32.03, so 32.
    const int wl = int(ArredondaDecimais((f->ColunaDia - f->ColunaLocal - 2) / PassoLayout, 0, raMeioPar));

    // The words over two lines: the first breaks at a blank so that it fits W1, with
    // dashes in front when the words go on; the rest of each line is asterisks.
    const QByteArray t = "( " + palavras.trimmed() + " )";
    qsizetype p = t.size();
    // Each pass moves p back to the index of the previous blank, so t.left(p) ends before it and
    // t.mid(p + 1) skips it. With "( dez reais )" and W1 = 8, p goes 13, 11, 5: the first line is
    // "---( dez" and the second starts with "reais )".
    while (p > w1) {
        while (p > 0 && t.at(p - 1) != ' ')
            --p;
        --p;
    }
    p = std::max<qsizetype>(p, 0);
    QByteArray linha1;
    QByteArray linha2;
    if (p < t.size()) {
        linha1 = Completa(QByteArray(std::max<qsizetype>(w1 - p, 0), '-') + t.left(p), w1, '*');
        linha2 = Completa(t.mid(p + 1), w2, '*');
    } else {
        linha1 = Completa(t, w1, '*');
        linha2 = Completa(QByteArray(), w2, '*');
    }

    const QDate data = fpData.date();
    const QByteArray valor = "(" + FormatFloat(QStringLiteral("###,###,##0.00"), fpValor).trimmed().toLatin1() + ")";
    std::vector<TItemCheque> itens = {
        {f->LinhaValor, colValor, AlinhaADireita(valor, w0), {}},
        {f->LinhaExtenso1, colExtenso1, linha1, {}},
        {f->LinhaExtenso2, colExtenso2, linha2, {}},
        {f->LinhaFavorecido, ColunaImpressora(f->ColunaFavorecido), "( " + fpFavorecido + " )", {}},
        {f->LinhaLocal, ColunaImpressora(f->ColunaLocal), AlinhaADireita(fpCidade, wl), {}},
    };
    // Without a date the day, month and year stay blank.
    if (data.isValid()) {
        itens.push_back({f->LinhaLocal, ColunaImpressora(f->ColunaDia), QByteArray::number(data.day()), {}});
        itens.push_back({f->LinhaLocal, ColunaImpressora(f->ColunaMes),
                         CodificarPaginaDeCodigo(QString::fromUtf8(NomesMeses[data.month() - 1])), {}});
        itens.push_back(
            {f->LinhaLocal, ColunaImpressora(f->ColunaAno), ZerosEsquerda(data.year() % 100, 2).toLatin1(), {}});
    }
    // In the order of "line|column|text", case aside.
    for (TItemCheque& item : itens)
        item.Chave = ZerosEsquerda(item.Linha, 3).toLatin1() + '|' + ZerosEsquerda(item.Coluna, 3).toLatin1() + '|' +
                     item.Texto;
    std::stable_sort(itens.begin(), itens.end(), [](const TItemCheque& a, const TItemCheque& b) {
        return qstricmp(a.Chave.constData(), b.Chave.constData()) < 0;
    });
    for (const TItemCheque& item : itens)
        fpDevice->ImprimePos(item.Linha, item.Coluna, item.Texto);
    fpDevice->Eject();
}
