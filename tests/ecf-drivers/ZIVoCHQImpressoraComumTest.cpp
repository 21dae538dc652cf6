// Cheques on a plain dot-matrix printer: the bank's layout, the amount in words over
// two lines and the fields placed by line feeds, carriage returns and blanks.
#include "Ambiente.h"
#include "ErroTeste.h"
#include "ZIVoDevice.h"
#include "cheque/ZIVoCHQ.h"
#include "cheque/ZIVoCHQImpressoraComum.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QByteArray Inicio("\x1B\x40\x1B\x43\x12\x1B\x31");

// The page as the printer's head would lay it out: LF one line down (same column),
// CR back to column 0, FF ends the page; every other byte is printed and moves on.
QList<QByteArray> Pagina(const QByteArray& Bytes)
{
    QList<QByteArray> linhas(1);
    int linha = 0;
    int coluna = 0;
    for (char c : Bytes) {
        if (c == '\n') {
            ++linha;
            while (linhas.size() <= linha)
                linhas.append(QByteArray());
        } else if (c == '\r') {
            coluna = 0;
        } else if (c == '\f') {
            break;
        } else {
            QByteArray& l = linhas[linha];
            if (l.size() <= coluna)
                l = l.leftJustified(coluna + 1, ' ');
            l[coluna++] = c;
        }
    }
    return linhas;
}

class ChequeComum : public ::testing::Test {
protected:
    void SetUp() override
    {
        TesteAmbiente::Apaga(fsArquivo);
        fsCHQ.SetModelo(chqImpressoraComum);
        fsCHQ.SetPorta("FILE:" + fsArquivo);
        fsCHQ.SetBanco("001");
        fsCHQ.SetData(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        fsCHQ.SetFavorecido(QString::fromUtf8("José da Silva"));
        fsCHQ.SetCidade(QString::fromUtf8("São Paulo"));
    }
    QByteArray Impresso() const { return TesteAmbiente::LeArquivo(fsArquivo); }
    // The printed text at a line and column.
    QByteArray Em(int Linha, int Coluna, int Tamanho) const
    {
        const QList<QByteArray> p = Pagina(Impresso().mid(Inicio.size()));
        return Linha < p.size() ? p.at(Linha).mid(Coluna, Tamanho) : QByteArray();
    }

    QString fsArquivo = TesteAmbiente::PastaTemporaria() + "/cheque-comum.bin";
    TZIVoCHQ fsCHQ;
};

TEST_F(ChequeComum, ChequeDoBancoDoBrasil)
{
    fsCHQ.SetValor(1520.75);
    fsCHQ.ImprimirCheque();
    const QByteArray impresso = Impresso();
    EXPECT_TRUE(impresso.startsWith(Inicio));
    EXPECT_TRUE(impresso.endsWith("\f"));
    EXPECT_EQ(impresso.count('\f'), 1);

    EXPECT_EQ(Em(2, 43, 22), "           (1.520,75)");
    EXPECT_EQ(Em(5, 0, 8), QByteArray(8, ' '));
    EXPECT_EQ(Em(5, 8, 58), "---( Hum Mil e Quinhentos e Vinte Reais e Setenta e Cinco");
    EXPECT_EQ(Em(8, 1, 65), "Centavos )" + QByteArray(54, '*'));
    EXPECT_EQ(Em(10, 5, 40), "( Jose da Silva )");
    EXPECT_EQ(Em(12, 15, 25), "                Sao Paulo");
    EXPECT_EQ(Em(12, 42, 1), "5");
    EXPECT_EQ(Em(12, 46, 5), "Marco");
    EXPECT_EQ(Em(12, 60, 3), "24");

    // The bytes as a whole: line feeds and blanks from the head's place, a CR to go left.
    EXPECT_EQ(impresso, TesteAmbiente::LeArquivo(PDV_CHQ_GOLDEN_DIR "/ChequeComum001.bin"));
}

TEST_F(ChequeComum, ExtensoCurtoEOutroBanco)
{
    fsCHQ.SetValor(5);
    fsCHQ.ImprimirCheque();
    EXPECT_EQ(Em(5, 8, 58), "( Cinco Reais )" + QByteArray(42, '*'));
    EXPECT_EQ(Em(8, 1, 65), QByteArray(64, '*'));

    // A bank without a row of its own prints on the layout of "000"; another code
    // page keeps the accent of the month.
    TesteAmbiente::Apaga(fsArquivo);
    fsCHQ.SetBanco("999");
    fsCHQ.SetPaginaDeCodigo(850);
    fsCHQ.SetValor(1);
    fsCHQ.ImprimirCheque();
    // Row "000": value at 51 -> 43 on line 1, words on line 6 at 4 -> 3, place on line 14.
    EXPECT_EQ(Em(1, 43, 21), "               (1,00)");
    EXPECT_EQ(Em(6, 3, 62), "( Um Real )" + QByteArray(51, '*'));
    EXPECT_EQ(Em(14, 55, 5), "Mar\x87o");
}

TEST_F(ChequeComum, FalhasAntesDeImprimir)
{
    // A layout table without the bank's row nor "000": nothing is printed.
    const QString ini = TesteAmbiente::PastaTemporaria() + "/BemaFiSo341.ini";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Formato]\r\n341=54,08,01,05,18,50,54,72,02,06,09,12,15\r\n");
    f.close();
    fsCHQ.SetArquivoBemaFiINI(ini);
    fsCHQ.SetValor(10);
    EXPECT_EQ(MensagemDe([&] { fsCHQ.ImprimirCheque(); }),
              QString::fromUtf8("Modelo de Cheque do Banco:001não encontrado."));
    EXPECT_EQ(Impresso(), "");
    EXPECT_FALSE(fsCHQ.Device()->Ativo());

    // An amount beyond the words: the set-up commands went out, no field, no form feed.
    fsCHQ.SetBanco("341");
    fsCHQ.SetValor(1e12);
    EXPECT_EQ(MensagemDe([&] { fsCHQ.ImprimirCheque(); }), "Valor acima do permitido");
    EXPECT_EQ(Impresso(), Inicio);
}

}  // namespace
