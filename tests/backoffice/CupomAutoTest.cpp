// The automatic coupon order file of the program folder.
#include "Ambiente.h"
#include "LoteTeste.h"

#include "Caminhos.h"
#include "PreVendaController.h"

#include <QDir>

namespace {

class CupomAuto : public TesteLote {
protected:
    void SetUp() override
    {
        TesteLote::SetUp();
        if (HasFatalFailure())
            return;
        Produto(1, "1", "DIVERSOS", "1.00", 100, 2, "99");  // a rate the printer lacks
        Executa("update PRODUTO set IMPOSTO = 0.615, IMPOSTO_ESTADUAL = 0.225 where ID = 10");
    }
    void TearDown() override
    {
        for (const QString& f : {"VC01.TXT", "vc01.txt", "rem01.txt"})
            TesteAmbiente::Apaga(PastaPrograma() + f);
        TesteLote::TearDown();
    }
    void Senha(const char* Auto)
    {
        Executa("insert into COMANDA_CONFIGURACAO (ID, SENHA_PEDIDO_PDV, SENHA_PEDIDO, SENHA_AUTO) values (1, 'S', '41', ?)",
                {Auto});
    }
    static QString Num(qint64 Milesimos, int Largura) { return QString::number(Milesimos).rightJustified(Largura, '0'); }
    static QString VC(qint64 Valor, const QString& Doc = {}, const QString& Nome = {})
    {
        return "VC" + Num(Valor, 14) + Doc.leftJustified(18) + Nome;
    }
    static QString VD(const QString& Produto, const QString& Qtde, qint64 Preco, qint64 Total, const QString& Descricao)
    {
        return "VD" + Produto.leftJustified(20) + Qtde + Num(Preco, 14) + Num(Total, 14) + Descricao.leftJustified(30);
    }
    static QString Valor17(const QString& Tag, qint64 Valor) { return Tag + "  " + Num(Valor, 17); }
    static QString P(int N, const QString& Codigo, const QString& Valor) { return "P" + QString::number(N) + Codigo + Valor; }
    void Pedido(const QStringList& Linhas, const QString& Nome = "VC01.TXT")
    {
        QFile f(PastaPrograma() + Nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : Linhas)
            f.write(l.toLatin1() + "\r\n");
    }
    // The observation as the printer component hands it on: every line end a LF.
    static QString Impressa(QString Texto)
    {
        return Texto.replace("\r\n", "\n").replace('\r', '\n');
    }
    static bool Existe(const QString& Nome) { return QFile::exists(PastaPrograma() + Nome); }
    static QString Mensagem(const QString& F, const QString& E)
    {
        return "\r\n<n>Trib aprox R$: " + F + " Federal e " + E + " Estadual Fonte: IBPT/FECOMERCIO RS Xe67Eq</n>\r\n";
    }
};

// One order: the amounts in thousandths, an unknown product sold as product 1, a
// quantity of zeros stored 0 and printed 1, the surcharge less the discount at the DC
// line, the rest paid with P1's code, the ticket number taken and stored.
TEST_P(CupomAuto, PedidoCompleto)
{
    Senha("S");
    Pedido({VC(12500, "12345678909", "JOAO DA SILVA"), VD("10", "000002000", 5000, 10000, "REFRI AUTO"),
            VD("XX", "000000000", 8500, 0, "OUTRO"), Valor17("AC", 2000), Valor17("DC", 500),
            P(1, "01", Num(10000, 14)), P(2, "77", Num(5000, 14)), "PG"});

    TPreVendaController::EmiteCupomAUTO(PastaPrograma());

    EXPECT_FALSE(Existe("VC01.TXT"));
    EXPECT_FALSE(Existe("rem01.txt"));
    EXPECT_EQ(Itens, (QStringList{"789100|REFRI AUTO|18|2|5", "1|OUTRO|FF|1|8.5"}));
    EXPECT_EQ(Subtotais, QStringList{"1.5"});
    EXPECT_EQ(Pagamentos, (QStringList{"01|10.00", "01|5.00", "01|5.00"}));
    const QString mensagem = Mensagem("1,23", "0,45");
    EXPECT_EQ(gConfiguracao.MensagemCupom, mensagem);
    EXPECT_EQ(Fechamentos, QStringList{Impressa("\r\n>>>>>>>>>>>>>>>>>>>>  S E N H A: 00042\n\r" + mensagem)});
    EXPECT_EQ(Valor("select SENHA_PEDIDO from COMANDA_CONFIGURACAO"), "42");
    EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_VENDA, INTEGRADOR, CPF_CNPJ_CLIENTE, NOME_CLIENTE, COO from "
                     "ECF_VENDA_CABECALHO"),
              QStringList{"C|12.5|C|12345678909|JOAO DA SILVA|1234"});
    EXPECT_EQ(Linhas("select ID_ECF_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL from ECF_VENDA_DETALHE "
                     "order by ITEM"),
              (QStringList{"10|1|2|5|10", "1|2|0|8.5|0"}));
    EXPECT_EQ(Linhas("select ID_ECF_TIPO_PAGAMENTO, VALOR, ESTORNO, COO from ECF_TOTAL_TIPO_PGTO"),
              QStringList{"1|12.5|S|1234"});
}

// Two orders in one file: the second starts from nothing (its unreadable P1 amount is
// its own total; the subtotal without a surcharge before the first payment); without the automatic ticket the number is printed as it is and
// nothing is stored; AC without DC sends no subtotal.
TEST_P(CupomAuto, SegundoPedidoComecaDoZero)
{
    Senha("N");
    Pedido({VC(10000), VD("10", "000002000", 5000, 10000, "A"), P(1, "01", Num(10000, 14)), "PG",
            VC(3000), VD("10", "000001000", 3000, 3000, "B"), Valor17("AC", 1000), P(1, "01", "abc"), "PG"});

    TPreVendaController::EmiteCupomAUTO(PastaPrograma());

    EXPECT_EQ(Pagamentos, (QStringList{"01|10.00", "01|3.00"}));
    EXPECT_EQ(Subtotais, (QStringList{"0", "0"}));  // the surcharge alone is not sent
    ASSERT_EQ(Fechamentos.size(), 2);
    EXPECT_EQ(Fechamentos[1], Impressa("\r\n>>>>>>>>>>>>>>>>>>>>  S E N H A: 00041\n\r" + Mensagem("0,62", "0,23")));
    EXPECT_EQ(Valor("select SENHA_PEDIDO from COMANDA_CONFIGURACAO"), "41");
    EXPECT_EQ(Linhas("select VALOR_VENDA from ECF_VENDA_CABECALHO order by ID"), (QStringList{"10", "3"}));
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO"), "2");
}

// An empty file is read and deleted without a printer command; an unreadable
// quantity ends the order: the file deleted and the coupon cancelled.
TEST_P(CupomAuto, ArquivoVazioEArquivoComErro)
{
    TPreVendaController::EmiteCupomAUTO(PastaPrograma());  // no file: nothing
    Pedido({}, "vc01.txt");
    TPreVendaController::EmiteCupomAUTO(PastaPrograma());
    EXPECT_FALSE(Existe("vc01.txt"));
    EXPECT_FALSE(Existe("rem01.txt"));
    EXPECT_EQ(Aberturas, 0);

    Pedido({VC(5000), VD("10", "00000x000", 5000, 5000, "A"), "PG"});
    TPreVendaController::EmiteCupomAUTO(PastaPrograma());
    EXPECT_FALSE(Existe("rem01.txt"));
    EXPECT_EQ(Aberturas, 1);
    EXPECT_EQ(Cancelamentos, 1);
    EXPECT_TRUE(Fechamentos.isEmpty());
}

PDV_TESTE_NOS_BANCOS(CupomAuto);

}  // namespace
