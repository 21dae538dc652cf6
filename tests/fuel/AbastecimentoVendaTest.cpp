// A fueling charged what the pump showed, refused before any coupon when the till cannot
// sell it, claimed before its item, and given back when its coupon is cancelled.
#include "AbastecimentoController.h"
#include "AbastecimentoInterno.h"
#include "Ambiente.h"
#include "ChaveEADTeste.h"
#include "ConsultaBanco.h"
#include "DialogosTeste.h"
#include "PostoTeste.h"
#include "ParametrosConexao.h"
#include "PreVendaController.h"
#include "PreVendaLote.h"
#include "ReservaDocumento.h"
#include "UControleEncerrantes.h"
#include "UDataModule.h"
#include "UECF.h"
#include "VendaController.h"
#include "paf/ZIVoPAF.h"
#include "paf/ZIVoPAF_C_Class.h"
#include "ZIVoECF.h"
#include "uIntervecao.h"

#include <QPushButton>

#include <algorithm>

namespace {

// The charge of a fueling for each kind of printer: the reason it cannot be sold, or the
// pump's litres at its price with the cent the printer's rule misses as the item's own
// surcharge (+) or discount (-), so that the item's total is the pump's value.
TEST(CobrancaAbastecimento, LitrosDaBombaEOCentavoDoItem)
{
    const TRegraTotalItem corta{true, raABNT, 3, 3};
    const TRegraTotalItem arredonda{false, raABNT, 3, 3};
    struct TCaso {
        const char* Nome;
        bool Bico;
        int Produto;
        double Volume;
        const char *PrecoBomba, *PrecoBico, *Valor;
        TRegraTotalItem Regra;
        const char* Esperado;  // "quantity|price|item's surcharge (+) or discount (-)" or the reason
    };
    const TCaso casos[] = {
        {"conta exata", true, 50, 10, "5.89", "5.899", "58.90", corta, "10|5.89|0"},
        // 5,5 l x 5,89 = 32,395: a pump that rounds shows 32,40, one that cuts 32,39.
        {"bomba arredonda, impressora corta", true, 50, 5.5, "5.89", "5.899", "32.40", corta, "5.5|5.89|+0.01"},
        {"bomba e impressora arredondam", true, 50, 5.5, "5.89", "5.899", "32.40", arredonda, "5.5|5.89|0"},
        {"bomba corta, impressora arredonda", true, 50, 5.5, "5.89", "5.899", "32.39", arredonda, "5.5|5.89|-0.01"},
        {"bomba e impressora cortam", true, 50, 5.5, "5.89", "5.899", "32.39", corta, "5.5|5.89|0"},
        // Three-decimal prices: 23,456 l x 5,789 = 135,786784; 15 l x 5,789 = 86,835.
        {"preço de três casas, impressora arredonda", true, 50, 23.456, "5.789", "5.789", "135.79", arredonda,
         "23.456|5.789|0"},
        {"preço de três casas, impressora corta", true, 50, 23.456, "5.789", "5.789", "135.79", corta,
         "23.456|5.789|+0.01"},
        {"meio centavo, impressora arredonda", true, 50, 15, "5.789", "5.789", "86.84", arredonda, "15|5.789|0"},
        {"meio centavo, impressora corta", true, 50, 15, "5.789", "5.789", "86.84", corta, "15|5.789|+0.01"},
        // 0,5 l x 2,005 = 1,0025: ABNT keeps the even cent (1,00), a pump rounding up
        // shows 1,01.
        {"meio centavo par, bomba arredonda para cima", true, 50, 0.5, "2.005", "2.005", "1.01", arredonda,
         "0.5|2.005|+0.01"},
        {"sem preço da bomba: o do bico", true, 50, 10, "0", "5.899", "58.99", corta, "10|5.899|0"},
        {"bico desconhecido", false, 0, 10, "5.89", "0", "58.90", corta, "Bico 9 não cadastrado"},
        {"bico sem combustível", true, 0, 10, "5.89", "5.89", "58.90", corta, "Bico 9 sem tanque ou combustível cadastrado"},
        {"zero litros", true, 50, 0, "5.89", "5.89", "0", corta, "Volume inválido: 0,000 L"},
        {"litros negativos", true, 50, -3, "5.89", "5.89", "-17.67", corta, "Volume inválido: -3,000 L"},
        {"acima de 9999 litros", true, 50, 10000, "5.89", "5.89", "58900", corta, "Volume acima de 9999 L: 10000,000 L"},
        {"valor zero", true, 50, 10, "5.89", "5.89", "0", corta, "Valor inválido: 0,00"},
        {"sem preço", true, 50, 10, "0", "0", "58.90", corta, "Preço por litro inválido: 0,000"},
        {"valor de outro volume", true, 50, 10, "5.89", "5.89", "99.99", corta,
         "Valor 99,99 não confere com 10,000 L x 5,890 = 58,90"},
        {"um centavo a mais", true, 50, 10, "5.89", "5.89", "58.91", corta,
         "Valor 58,91 não confere com 10,000 L x 5,890 = 58,90"},
        {"fração de centavo", true, 50, 10, "5.89", "5.89", "58.9050", corta,
         "Valor 58,91 não confere com 10,000 L x 5,890 = 58,90"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TAbastecimentoLido a;
        a.Id = 1;
        a.IdBico = 9;
        a.BicoCadastrado = c.Bico;
        a.IdProduto = c.Produto;
        a.Volume = c.Volume;
        a.PrecoBomba = Currency::FromString(QString::fromLatin1(c.PrecoBomba));
        a.PrecoBico = Currency::FromString(QString::fromLatin1(c.PrecoBico));
        a.Valor = Currency::FromString(QString::fromLatin1(c.Valor));
        const TCobrancaAbastecimento r = TAbastecimentoController::Cobranca(a, c.Regra);
        const QString ajuste = r.Acrescimo > Currency()  ? "+" + r.Acrescimo.ToString()
                               : r.Desconto > Currency() ? "-" + r.Desconto.ToString()
                                                         : QString("0");
        const QString obtido =
            r.Motivo.isEmpty() ? QString::number(r.Quantidade) + u'|' + r.Preco.ToString() + u'|' + ajuste : r.Motivo;
        EXPECT_EQ(obtido, QString::fromUtf8(c.Esperado));
        if (r.Motivo.isEmpty()) {
            EXPECT_EQ(r.Quantidade, c.Volume);
            EXPECT_EQ(TAbastecimentoController::TotalDoItem(r.Quantidade, r.Preco, c.Regra) + r.Acrescimo - r.Desconto,
                      a.Valor);
            EXPECT_EQ(r.IdProduto, 50);
        }
    }
    // The printer's total of a loss: 2 l at 5,899 is 11,79 cut, 11,80 rounded.
    EXPECT_EQ(TAbastecimentoController::TotalDoItem(2, Currency::FromString("5.899"), corta).ToString(), "11.79");
    EXPECT_EQ(TAbastecimentoController::TotalDoItem(2, Currency::FromString("5.899"), arredonda).ToString(), "11.8");
}

// The sale screen over a fuel station (see TestePosto) with an open movement. The test
// printer cuts item totals to cents.
class AbastecimentoVenda : public TestePosto {
protected:
    void SetUp() override
    {
        TestePosto::SetUp();
        if (HasFatalFailure())
            return;
        PreparaPosto(1000, ", ENCERRANTE_INICIAL, ENCERRANTE_FINAL, VOLUME_VENDAS", ", 1000, 1040, 0");
        AbreMovimento();
        Inicia();
        gMovimento = TMovimentoController::VerificaMovimento().value_or(TMovimentoVO());
        gEmIntervencao = "S";  // the batch without its loss check
    }
    void TearDown() override
    {
        gEmIntervencao = "N";
        gIdAbastecimento = gIdAbastecimento2 = 0;
        TestePosto::TearDown();
    }
    // A fueling the automation wrote on nozzle Bico, its totalisers Inicial to Inicial + Volume.
    int Abastece(int Bico, const QString& Volume, const QString& Preco, const QString& Valor, double Inicial = 1000)
    {
        return ConsultaBanco::InsereComId(
            Conexao,
            "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, "
            "VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, CRZ, N_BICO) values (?, '2024-03-15', '09:00:00', ?, ?, "
            "?, ?, ?, 1, 12)",
            {Bico, Volume, Preco, Valor, Inicial, Inicial + Volume.toDouble()});
    }
    // Another till's database (a fresh local one, Nome its connection's name): its
    // connection parameters.
    QStringList OutroCaixa(const QString& Nome)
    {
        BancoTeste::Abre(Tipo(), "local", Nome, true);
        const QStringList parametros = BancoTeste::Parametros(Nome);
        BancoTeste::Fecha(Nome);
        return parametros;
    }
    // The data module's local connection on the till of Parametros.
    void Caixa(const QStringList& Parametros)
    {
        Conexao = QSqlDatabase();
        Conexao = ParametrosConexao::ConfiguraConexao("Conexao", Tipo(), Parametros);
        ASSERT_TRUE(Conexao.open());
    }
    // One till of a station of several: its name, its printer's serial and its database.
    struct TCaixaPosto {
        QString Nome;
        QString Serie;
        QStringList Parametros;
    };
    // A station of N tills on this test's back office ([ECFS] QUANTIDADE=N unless N is
    // 1): this till (A) and fresh databases for the others (B, C), each with the
    // station's nozzle (its meter at 1000), an open movement, its own printer's serial
    // and its first Z (CRZ 1) in R02.
    QList<TCaixaPosto> Posto(int N)
    {
        if (N > 1)
            TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini",
                                          QString("[ECFS]\r\nQUANTIDADE=%1\r\n").arg(N).toLatin1());
        QList<TCaixaPosto> caixas;
        const char* const series[] = {"BE0123", "BE0456", "BE0789"};
        for (int i = 0; i < N; ++i)
            caixas << TCaixaPosto{QString(QChar('A' + i)), series[i],
                                  i == 0 ? BancoTeste::Parametros("Conexao") : OutroCaixa("Caixa" + QString(QChar('A' + i)))};
        EmCada(caixas, [&](const TCaixaPosto& c) {
            if (c.Nome != "A") {
                PreparaPosto(1000, ", ENCERRANTE_INICIAL, ENCERRANTE_FINAL, VOLUME_VENDAS", ", 1000, 1000, 0");
                AbreMovimento();
            }
            Executa("update BICO set ENCERRANTE_INICIAL = 1000, ENCERRANTE_FINAL = 1000");
            Executa("update ECF_IMPRESSORA set SERIE = ? where ID = 1", {c.Serie});
            Executa("insert into R02 (ID, CRZ) values (1, 1)");
        });
        return caixas;
    }
    // Faz on each till's database in turn; the data module back on the first one.
    void EmCada(const QList<TCaixaPosto>& Caixas, const std::function<void(const TCaixaPosto&)>& Faz)
    {
        for (const TCaixaPosto& c : Caixas) {
            SCOPED_TRACE(c.Nome.toStdString());
            Caixa(c.Parametros);
            Faz(c);
        }
        Caixa(Caixas[0].Parametros);
    }
    // The automation's fueling Automacao of Volume litres at 5,899 (the pump showed
    // Valor) on day Dia, from meter Inicial, written into every till's database with its
    // last CRZ; then the nozzle's meter at its end. ValorBomba is what the pump showed.
    void AbasteceNoPosto(const QList<TCaixaPosto>& Caixas, int Automacao, double Volume, const QString& ValorBomba,
                         double Inicial, const QDate& Dia)
    {
        EmCada(Caixas, [&](const TCaixaPosto&) {
            Executa("insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, "
                    "VALOR_UNITARIO, VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, ID_AUTOMACAO, CRZ, N_BICO, "
                    "N_TANQUE, N_BOMBA, HASH_INCREMENTO) values (7, ?, '09:00:00', ?, 5.899, ?, ?, ?, ?, ?, 12, 1, 3, 0)",
                    {Dia, Volume, ValorBomba, Inicial, Inicial + Volume, Automacao,
                     Valor("select max(CRZ) from R02").toInt()});
            Executa("update BICO set ENCERRANTE_FINAL = ?", {Inicial + Volume});
        });
    }
    // The nozzle's meter at Encerrante on every till (the automation's reading).
    void MedidorNoPosto(const QList<TCaixaPosto>& Caixas, double Encerrante)
    {
        EmCada(Caixas, [&](const TCaixaPosto&) { Executa("update BICO set ENCERRANTE_FINAL = ?", {Encerrante}); });
    }
    // Till C's day end: the batch (its fuelings and its loss check), then its Z (the next
    // CRZ in R02) and the nozzles' new period.
    void ReducaoZ(const TCaixaPosto& C)
    {
        Caixa(C.Parametros);
        // The till's own printer.
        Virtual.SetNumSerie(C.Serie);
        UECF::ImpressoraAceita(C.Serie);
        TPreVendaController::EmiteABAPendentes();
        const int crz = Valor("select max(CRZ) from R02").toInt() + 1;
        Executa("insert into R02 (ID, CRZ) values (?, ?)", {crz, crz});
        TAbastecimentoController::LimpaBico();
    }
    // What each till read with Le.
    QStringList EmCadaCaixa(const QList<TCaixaPosto>& Caixas, const std::function<QString()>& Le)
    {
        QStringList r;
        EmCada(Caixas, [&](const TCaixaPosto&) { r << Le(); });
        return r;
    }
    // A nozzle idle after a small loss, on a station of N tills (see Posto): charged
    // nothing, day after day, whichever till charged the loss; a loss after those days is
    // charged once. Each loss's row carries the meters it was charged between and the
    // nozzle's tank, pump and nozzle numbers.
    void PerdaEDiasParados(int N)
    {
        gEmIntervencao = "N";
        const QList<TCaixaPosto> caixas = Posto(N);
        const TCaixaPosto& primeiro = caixas[0];
        const TCaixaPosto& cobrador = caixas[N > 1 ? 1 : 0];
        const auto dia = [&](const QList<const TCaixaPosto*>& Ordem) {
            for (const TCaixaPosto* c : Ordem)
                ReducaoZ(*c);
            Caixa(primeiro.Parametros);
        };
        QList<const TCaixaPosto*> todos;
        for (const TCaixaPosto& c : caixas)
            todos << &c;
        // Day 1: a fueling of 10 l, sold by the first till's Z; no loss.
        AbasteceNoPosto(caixas, 81, 10, "58.99", 1000, Hoje());
        dia(todos);
        // Day 2: the meter 1 l past it, no fueling: the charging till's Z (first) charges it.
        MedidorNoPosto(caixas, 1011);
        QList<const TCaixaPosto*> ordem = todos;
        ordem.move(ordem.indexOf(&cobrador), 0);
        dia(ordem);
        // Days 3 and 4: the nozzle idle, each till's Z in another order.
        dia(todos);
        std::reverse(ordem.begin(), ordem.end());
        dia(ordem);
        const QString perdas = "select VOLUME, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, N_TANQUE, N_BOMBA, N_BICO "
                               "from ABASTECIMENTO where STRING_ABASTECIMENTO = 'Perda' order by ID";
        EXPECT_EQ(EmCadaCaixa(caixas, [&] { return Linhas(perdas).join(' '); }),
                  N > 1 ? QStringList({"", "1|1010|1011|1|3|12", ""}) : QStringList({"1|1010|1011|1|3|12"}));
        // Day 5: a fueling of 5 l and the meter half a litre past it: charged once, by the
        // first till's Z.
        AbasteceNoPosto(caixas, 82, 5, "29.49", 1011, Hoje().addDays(4));
        MedidorNoPosto(caixas, 1016.5);
        dia(todos);
        EXPECT_EQ(EmCadaCaixa(caixas, [&] { return Linhas(perdas).join(' '); }),
                  N > 1 ? QStringList({"0.5|1016|1016.5|1|3|12", "1|1010|1011|1|3|12", ""})
                        : QStringList({"1|1010|1011|1|3|12 0.5|1016|1016.5|1|3|12"}));
        // The tank books and the coupons moved by the meter's 16,5 l, once.
        double saidas = 0, vendidos = 0;
        EmCada(caixas, [&](const TCaixaPosto&) {
            saidas += Valor("select coalesce(sum(VOLUME_SAIDA), 0) from MOVIMENTO_TANQUE").toDouble();
            vendidos += Valor("select coalesce(sum(D.QUANTIDADE), 0) from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO V "
                              "on V.ID = D.ID_ECF_VENDA_CABECALHO where V.STATUS_VENDA = 'F'")
                            .toDouble();
        });
        EXPECT_DOUBLE_EQ(saidas, 16.5);
        EXPECT_DOUBLE_EQ(vendidos, 16.5);
        TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
    }
    QString Estado(int Id)
    {
        return Linhas(QString("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO where ID = %1").arg(Id)).value(0);
    }
    // The tank's stock, its day row and the nozzle's (day and period) sold volumes.
    QStringList Livros()
    {
        return {Valor("select ESTOQUE from TANQUE"),
                Linhas("select coalesce(sum(VOLUME_SAIDA), 0), coalesce(sum(ESTOQUE_FINAL), 0) from MOVIMENTO_TANQUE").value(0),
                Valor("select coalesce(sum(VOLUME_VENDAS), 0) from MOVIMENTO_BICO"), Valor("select VOLUME_VENDAS from BICO")};
    }
};

// A fueling the till cannot sell opens no coupon: its reason on screen, the fueling set
// aside, the printer free and no sale stored.
TEST_P(AbastecimentoVenda, RecusadoNaoAbreCupom)
{
    struct TCaso {
        int Bico;
        const char *Volume, *Valor, *Motivo;
    };
    const TCaso casos[] = {{7, "0", "0", "Volume inválido: 0,000 L"},
                           {7, "-2", "-11.80", "Volume inválido: -2,000 L"},
                           {99, "10", "58.99", "Bico 99 não cadastrado"},
                           {7, "10", "99.99", "Valor 99,99 não confere com 10,000 L x 5,899 = 58,99"}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Motivo);
        const int id = Abastece(c.Bico, c.Volume, "5.899", c.Valor);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString("O abastecimento %1 não pode ser vendido: %2.").arg(id).arg(c.Motivo));
        int dia = -1;
        EXPECT_FALSE(TAbastecimentoController::VendeAbastecimento(id, dia));
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_EQ(ECF().Estado(), estLivre);
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
        EXPECT_EQ(Estado(id), "0|Recusado");
        EXPECT_EQ(Valor(QString("select MOTIVO_RECUSA from ABASTECIMENTO where ID = %1").arg(id)),
                  QString::fromUtf8(c.Motivo));
    }
    EXPECT_EQ(Livros(), (QStringList{"10000", "0|0", "0", "0"}));
    // Listed on the fuelings screen, the unknown nozzle's too.
    FDataModule->cdsAbastecimento->Abre();
    EXPECT_EQ(FDataModule->cdsAbastecimento->rowCount(), 4);
    FDataModule->cdsAbastecimento->Fecha();
}

// The fuelings screen's sale charges what the pump showed for the pump's litres: 5,5 l at
// 5,89 is 32,395, shown 32,40 by the pump; the printer, which cuts, makes 32,39 of it and
// the item carries its own surcharge of 0,01. Item, sale and printer say 5,5 l and
// 32,40; the tank goes down by the pump's 5,5 l.
TEST_P(AbastecimentoVenda, CobraOQueABombaMostrou)
{
    const int id = Abastece(7, "5.5", "5.89", "32.40");
    int dia = -1;
    TDialogosRoteiro dialogos;
    ASSERT_TRUE(TAbastecimentoController::VendeAbastecimento(id, dia));
    EXPECT_EQ(dialogos.Mostrados().size(), 0);
    ASSERT_EQ(gListaVendaDetalhe.size(), 1);
    EXPECT_EQ(gListaVendaDetalhe[0].Quantidade, 5.5);
    EXPECT_EQ(gListaVendaDetalhe[0].ValorUnitario.ToString(), "5.89");
    EXPECT_EQ(gListaVendaDetalhe[0].ValorTotal.ToString(), "32.4");
    EXPECT_EQ(gVendaCabecalho.ValorFinal.ToString(), "32.4");
    ASSERT_EQ(Cupom()->Itens()->Count(), 1);
    EXPECT_DOUBLE_EQ(Cupom()->Itens()->Objects(0)->Qtd, 5.5);
    EXPECT_DOUBLE_EQ(Cupom()->Itens()->Objects(0)->DescAcres, 0.01);
    EXPECT_DOUBLE_EQ(Cupom()->Itens()->Objects(0)->TotalLiquido(), 32.40);
    EXPECT_DOUBLE_EQ(ECF().Subtotal(), 32.40);
    EXPECT_EQ(Linhas("select QUANTIDADE, VALOR_UNITARIO, DESCONTO, ACRESCIMO, VALOR_TOTAL, TOTAL_ITEM from "
                     "ECF_VENDA_DETALHE"),
              QStringList{"5.5|5.89|0|0.01|32.4|32.4"});
    EXPECT_EQ(Estado(id), "1|Cupom Emitido");
    EXPECT_EQ(Valor(QString("select COO from ABASTECIMENTO where ID = %1").arg(id)), "1234");
    EXPECT_EQ(Livros(), (QStringList{"9994.5", "5.5|9994.5", "5.5", "5.5"}));
}

// A fueling another till claimed between the list and F3 is not sold here: a message,
// no coupon.
TEST_P(AbastecimentoVenda, ReservadoPorOutroCaixa)
{
    const int id = Abastece(7, "10", "5.899", "58.99");
    Executa("update ABASTECIMENTO set STATUS = 1, SELECAO_ABASTECIMENTO = 'Em Venda', ECF_SERIE = 'OUTRO01'");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk,
                      QString("O abastecimento %1 já foi vendido ou está sendo vendido em outro caixa.").arg(id));
    int dia = -1;
    EXPECT_FALSE(TAbastecimentoController::VendeAbastecimento(id, dia));
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Estado(id), "1|Em Venda");
}

// Two tills of one station, each with its own database, into both of which the automation
// wrote fueling 77, sharing one back office: the till that claims it holds it there, and
// the other refuses it naming that till and keeps its copy out of its list; given back,
// it is pending on both again, and the other sells it. A station of two tills does not
// sell a fueling while the back office is out of reach; one of a single till does.
TEST_P(AbastecimentoVenda, DoisCaixasVendemCadaAbastecimentoUmaVez)
{
    // Till B's database: its printer BE0456, the same fueling.
    const QStringList caixaA = BancoTeste::Parametros("Conexao");
    const QStringList caixaB = OutroCaixa("CaixaB");
    const auto caixa = [&](const QStringList& Parametros) { Caixa(Parametros); };
    const auto abastece = [&] {
        const int id = Abastece(7, "15", "5.789", "86.84");
        Executa("update ABASTECIMENTO set ID_AUTOMACAO = 77 where ID = ?", {id});
        return id;
    };
    const int a = abastece();
    caixa(caixaB);
    Executa("update ECF_IMPRESSORA set SERIE = 'BE0456' where ID = 1");
    const int b = abastece();
    const QString terminal = ReservaDocumento::Terminal().section('/', 0, 0);
    const auto caixaDe = [&](const QString& Serie) { return QString("%1 (ECF %2)").arg(terminal, Serie); };

    // B claims it first.
    ASSERT_TRUE(TAbastecimentoController::ReservaAbastecimento(b));
    EXPECT_EQ(Estado(b), "1|Em Venda");
    caixa(caixaA);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString("O abastecimento %1 já foi vendido ou está sendo vendido no caixa %2.")
                                             .arg(a)
                                             .arg(caixaDe("BE0456")));
        int dia = -1;
        EXPECT_FALSE(TAbastecimentoController::VendeAbastecimento(a, dia));
    }
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Linhas(QString("select STATUS, SELECAO_ABASTECIMENTO, ECF_SERIE from ABASTECIMENTO where ID = %1").arg(a)),
              QStringList{"1|Em Outro Caixa|BE0456"});
    TPreVendaController::EmiteABAPendentes();  // not this till's to issue
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");

    // B gives it back unsold: pending on A again, and A sells it.
    caixa(caixaB);
    TAbastecimentoController::DevolveReserva(b);
    EXPECT_EQ(Estado(b), "0|Aguardando");
    caixa(caixaA);
    TAbastecimentoController::AcertaReservasDoPosto();
    EXPECT_EQ(Estado(a), "0|Aguardando");
    int dia = -1;
    ASSERT_TRUE(TAbastecimentoController::VendeAbastecimento(a, dia));
    EXPECT_EQ(Estado(a), "1|Cupom Emitido");

    // B, its copy still pending, is refused with A's name; its copy leaves its list.
    caixa(caixaB);
    QString recusa;
    EXPECT_FALSE(TAbastecimentoController::ReservaAbastecimento(b, &recusa));
    EXPECT_EQ(recusa, QString("O abastecimento %1 já foi vendido ou está sendo vendido no caixa %2.")
                          .arg(b)
                          .arg(caixaDe("BE0123")));
    EXPECT_EQ(Linhas(QString("select STATUS, SELECAO_ABASTECIMENTO, ECF_SERIE from ABASTECIMENTO where ID = %1").arg(b)),
              QStringList{"1|Em Outro Caixa|BE0123"});
    TAbastecimentoController::AcertaReservasDoPosto();
    EXPECT_EQ(Estado(b), "1|Em Outro Caixa");
    caixa(caixaA);
    EXPECT_EQ(Linhas("select TERMINAL from RESERVA_ABASTECIMENTO", ConexaoBalcao),
              QStringList{ReservaDocumento::Terminal()});

    // The back office out of reach: two tills sell nothing, one till sells on.
    ConexaoBalcao.close();
    const int c = Abastece(7, "10", "5.899", "58.99", 1015);
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini", "[ECFS]\r\nQUANTIDADE=2\r\n");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString("O abastecimento %1 não pode ser vendido agora: sem conexão com a "
                                                 "retaguarda, onde os caixas do posto reservam cada abastecimento.")
                                             .arg(c));
        EXPECT_FALSE(TAbastecimentoController::VendeAbastecimento(c, dia));
    }
    EXPECT_EQ(Estado(c), "0|Aguardando");
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini", "[ECFS]\r\nQUANTIDADE=1\r\n");
    EXPECT_TRUE(TAbastecimentoController::VendeAbastecimento(c, dia));
    EXPECT_EQ(Estado(c), "1|Cupom Emitido");
    TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
    ASSERT_TRUE(ConexaoBalcao.open());
}

// A station of two tills: till 1 holds fueling 71 in the back office; this till, the back
// office out of reach, still has its copy pending at the day end and cannot tell it from
// fuel lost. It issues no loss coupon (a loss of all the meter moved, 27 l, before), says
// so, and its next day end with the back office measures the loss from the opening of the
// period it put off: the 2 l of the first period and the 1 l of the second that no
// fueling holds, on one coupon, while fueling 71 stays with till 1 and the others are sold
// here.
TEST_P(AbastecimentoVenda, PostoSemRetaguardaAdiaAPerda)
{
    gEmIntervencao = "N";
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini", "[ECFS]\r\nQUANTIDADE=2\r\n");
    const QStringList esteCaixa = BancoTeste::Parametros("Conexao");
    const QStringList caixa1 = OutroCaixa("Caixa1");
    // The automation's fueling Automacao of Volume litres at 5,899 (the pump showed Valor)
    // from totaliser Inicial, period CRZ.
    const auto abastece = [&](int Automacao, const QString& Volume, const QString& Valor, double Inicial, int Crz) {
        const int id = Abastece(7, Volume, "5.899", Valor, Inicial);
        Executa("update ABASTECIMENTO set ID_AUTOMACAO = ?, CRZ = ? where ID = ?", {Automacao, Crz, id});
        return id;
    };
    Caixa(caixa1);
    Executa("update ECF_IMPRESSORA set SERIE = 'BE0456' where ID = 1");
    ASSERT_TRUE(TAbastecimentoController::ReservaAbastecimento(abastece(71, "10", "58.99", 1000, 1)));
    Caixa(esteCaixa);
    const int vendido = abastece(71, "10", "58.99", 1000, 1);
    abastece(72, "15", "88.49", 1010, 1);
    Executa("update BICO set ENCERRANTE_FINAL = 1027");

    ConexaoBalcao.close();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk,
                          "A perda dos bicos não foi apurada: sem conexão com a retaguarda, este caixa não sabe quais "
                          "abastecimentos os outros caixas do posto venderam. Ela será apurada na próxima Redução Z com "
                          "a retaguarda disponível.");
        TPreVendaController::EmiteABAPendentes();
    }
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    EXPECT_EQ(Linhas("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID"),
              (QStringList{"0|Aguardando", "0|Aguardando"}));

    // The next period: fueling 73 of 5 l, the meter 1 l past it.
    ASSERT_TRUE(ConexaoBalcao.open());
    abastece(73, "5", "29.50", 1027, 2);
    Executa("update BICO set ENCERRANTE_FINAL = 1033");
    TPreVendaController::EmiteABAPendentes();
    EXPECT_EQ(Linhas("select VOLUME, STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID"),
              (QStringList{"10|1|Em Outro Caixa", "15|1|Cupom Emitido", "5|1|Cupom Emitido", "3|1|Cupom Emitido"}));
    EXPECT_EQ(Linhas("select D.QUANTIDADE from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO V on V.ID = "
                     "D.ID_ECF_VENDA_CABECALHO where V.STATUS_VENDA = 'F' order by D.ID"),
              (QStringList{"15", "5", "3"}));
    EXPECT_EQ(Valor(QString("select ECF_SERIE from ABASTECIMENTO where ID = %1").arg(vendido)), "BE0456");
    // Measured once: the next check starts from the new period.
    EXPECT_DOUBLE_EQ(TAbastecimentoController::perda(7), 0);
    TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
}

// Three tills of one station, each with its copy of fuelings 81 (10 l from totaliser
// 1000) and 82 (15 l from 1012), the meter at 1030: 5 l no fueling holds (1010 to 1012,
// 1027 to 1030). Each till's day end checks the loss, and the station's loss is charged
// once: till A (which sells both fuelings) charges the 5 l; the meter moves 1 l more and
// till B charges that litre only; till C charges nothing. The stretches are held in the
// back office by the till that charged them, and the tank books of the three tills add
// up to the meter's 31 l. A loss coupon the printer check refuses (till B on a printer
// swapped) gives its stretch back, and till C charges it.
TEST_P(AbastecimentoVenda, TresCaixasCobramAPerdaUmaVez)
{
    gEmIntervencao = "N";
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini", "[ECFS]\r\nQUANTIDADE=3\r\n");
    struct TCaixa {
        const char* Nome;
        const char* Serie;
        QStringList Parametros;
    };
    TCaixa caixas[] = {{"A", "BE0123", BancoTeste::Parametros("Conexao")},
                       {"B", "BE0456", OutroCaixa("CaixaB")},
                       {"C", "BE0789", OutroCaixa("CaixaC")}};
    const auto todos = [&](const std::function<void(const TCaixa&)>& Faz) {
        for (const TCaixa& c : caixas) {
            SCOPED_TRACE(c.Nome);
            Caixa(c.Parametros);
            Faz(c);
        }
        Caixa(caixas[0].Parametros);
    };
    const auto medidor = [&](double Encerrante) {
        todos([&](const TCaixa&) { Executa("update BICO set ENCERRANTE_FINAL = ?", {Encerrante}); });
    };
    todos([&](const TCaixa& c) {
        if (c.Nome != caixas[0].Nome) {
            PreparaPosto(1000, ", ENCERRANTE_INICIAL, ENCERRANTE_FINAL, VOLUME_VENDAS", ", 1000, 1040, 0");
            AbreMovimento();
        }
        Executa("update ECF_IMPRESSORA set SERIE = ? where ID = 1", {QString::fromLatin1(c.Serie)});
        for (const auto& [automacao, volume, valor, inicial] :
             {std::tuple{81, "10", "58.99", 1000.0}, std::tuple{82, "15", "88.49", 1012.0}})
            Executa("update ABASTECIMENTO set ID_AUTOMACAO = ? where ID = ?",
                    {automacao, Abastece(7, volume, "5.899", valor, inicial)});
    });
    medidor(1030);
    const auto diaEncerrado = [&](const TCaixa& c) {
        Caixa(c.Parametros);
        TPreVendaController::EmiteABAPendentes();
    };
    diaEncerrado(caixas[0]);
    medidor(1031);
    diaEncerrado(caixas[1]);
    diaEncerrado(caixas[2]);

    // What each till sold and booked: A its fuelings and 5 l, B 1 l, C nothing.
    const QString terminal = ReservaDocumento::Terminal().section('/', 0, 0);
    const auto resultado = [&](const std::function<QString()>& Le) {
        QStringList r;
        todos([&](const TCaixa&) { r << Le(); });
        return r;
    };
    EXPECT_EQ(resultado([&] {
                  return Linhas("select D.QUANTIDADE from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO V on V.ID = "
                                "D.ID_ECF_VENDA_CABECALHO where V.STATUS_VENDA = 'F' order by D.ID")
                      .join(' ');
              }),
              (QStringList{"10 15 5", "1", ""}));
    EXPECT_EQ(resultado([&] {
                  return Linhas("select VOLUME from ABASTECIMENTO where STRING_ABASTECIMENTO = 'Perda' order by ID").join(' ');
              }),
              (QStringList{"5", "1", ""}));
    EXPECT_EQ(resultado([&] {
                  return Linhas("select coalesce(sum(VOLUME_SAIDA), 0) from MOVIMENTO_TANQUE").value(0) + '|' +
                         Valor("select ESTOQUE from TANQUE");
              }),
              (QStringList{"30|9970", "1|9999", "0|10000"}));
    EXPECT_EQ(Linhas("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL, TERMINAL from RESERVA_PERDA order by ENCERRANTE_INICIAL",
                     ConexaoBalcao),
              (QStringList{"1010|1012|" + terminal + "/BE0123", "1027|1030|" + terminal + "/BE0123",
                           "1030|1031|" + terminal + "/BE0456"}));

    // Two litres more; till B's printer swapped: its loss coupon is refused before anything
    // prints, the stretch given back and its check put off; till C charges it.
    medidor(1033);
    Virtual.SetNumSerie("ZV0000000000009");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrNo);
        Caixa(caixas[1].Parametros);
        EXPECT_THROW(TPreVendaController::EmiteABAPendentes(), PreVendaLote::EImpressoraNaoConferida);
        EXPECT_EQ(dialogos.Mostrados().size(), 2);
    }
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "1");
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "PerdaReservada.txt"));
    EXPECT_EQ(Linhas("select count(*) from RESERVA_PERDA", ConexaoBalcao), QStringList{"3"});
    Virtual.SetNumSerie("BE0123");
    gImpressoraRecusada.clear();
    gEstadoTerminal = 0;
    UECF::ImpressoraAceita("BE0123");
    diaEncerrado(caixas[2]);
    EXPECT_EQ(Linhas("select VOLUME from ABASTECIMENTO where STRING_ABASTECIMENTO = 'Perda'"), QStringList{"2"});
    EXPECT_EQ(Linhas("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL, TERMINAL from RESERVA_PERDA where ENCERRANTE_INICIAL "
                     "> 1030",
                     ConexaoBalcao),
              QStringList{"1031|1033|" + terminal + "/BE0789"});
    // Till B's check, put off, finds nothing left to charge.
    diaEncerrado(caixas[1]);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "1");
    Caixa(caixas[0].Parametros);
    TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
}

// A nozzle idle after a small loss is charged nothing, for days, on a till alone (its
// loss's row is no reading: the next period opens where the last one closed) and at a
// station of three tills, whose second till charged the loss.
TEST_P(AbastecimentoVenda, BicoParadoDepoisDaPerdaNumCaixaSo) { PerdaEDiasParados(1); }
TEST_P(AbastecimentoVenda, BicoParadoDepoisDaPerdaNoPosto) { PerdaEDiasParados(3); }

// An intervention recorded on one till of a station (its form, on till B) is the
// station's: in the back office, so that no till's Z charges the meter's jump, whether
// its Z comes before the recording till's (A) or after it (C); only the litre the meter
// moved besides is charged, once. Without the back office the form stores nothing.
TEST_P(AbastecimentoVenda, IntervencaoEDoPosto)
{
    gEmIntervencao = "N";
    const QList<TCaixaPosto> caixas = Posto(3);
    EmCada(caixas, [&](const TCaixaPosto&) {
        Executa("insert into LACRE (ID, NUMERO_LACRE) values (4, 'L100')");
        Executa("insert into LACRE (ID, NUMERO_LACRE) values (5, 'L200')");
    });
    AbasteceNoPosto(caixas, 81, 10, "58.99", 1000, Hoje());
    ReducaoZ(caixas[0]);
    MedidorNoPosto(caixas, 1011);  // a litre no fueling holds
    // The intervention on till B: its meter from 1011 to 1015.
    const auto intervencao = [&](const QString& Mensagem) {
        Caixa(caixas[1].Parametros);
        gEmIntervencao = "S";
        TFIntervecao f;
        f.CNPJ_EMPRESA->setText("11222333000181");
        f.CPF_INTERVENTOR->setText("12345678909");
        f.NOME_INTERVENTOR->setText("JOSE TECNICO");
        f.NUMERO_INTERVENCAO->setText("77");
        f.MOTIVO_INTERVENCAO->setText("TROCA DE PLACA");
        f.OBS->setText("SEM OBS");
        f.PARECER_TECNICO->setText("PLACA QUEIMADA");
        f.NUMERO_BICO->setText("12");
        EXPECT_TRUE(f.NUMERO_BICOExit());
        f.lacreRem->setText("L100");
        EXPECT_TRUE(f.lacreRemExit());
        f.LacreAplicado->setText("L200");
        EXPECT_TRUE(f.LacreAplicadoExit());
        f.ENCERRANTE_POSTERIOR->setText("1015");
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, Mensagem);
        f.BitBtn1Click();
        gEmIntervencao = "N";
    };
    ConexaoBalcao.close();
    intervencao("A intervenção não foi gravada: sem conexão com a retaguarda, onde os caixas do posto registram as "
                "intervenções para que nenhum deles cobre o salto do encerrante como perda. Tente de novo com a "
                "retaguarda disponível.");
    EXPECT_EQ(Valor("select count(*) from INTERVENCAO"), "0");
    EXPECT_EQ(Valor("select ENCERRANTE_FINAL from BICO"), "1011");
    ASSERT_TRUE(ConexaoBalcao.open());
    intervencao("Registro incluido com sucesso");
    EXPECT_EQ(Linhas("select ID_BICO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR from INTERVENCAO_POSTO", ConexaoBalcao),
              QStringList{"7|1011|1015"});
    MedidorNoPosto(caixas, 1015);
    // Till A's Z before the recording till's, till C's after it.
    for (const TCaixaPosto& c : caixas)
        ReducaoZ(c);
    EXPECT_EQ(EmCadaCaixa(caixas, [&] {
                  return Linhas("select VOLUME from ABASTECIMENTO where STRING_ABASTECIMENTO = 'Perda'").join(' ');
              }),
              (QStringList{"1", "", ""}));
    EXPECT_EQ(Linhas("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL from RESERVA_PERDA", ConexaoBalcao),
              QStringList{"1010|1011"});
    TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
}

// The station's C2 file is the same on each of its three tills and true: fueling 81 sold
// by till A's Z, 82 by till B's, the litre no fueling holds charged by B; every fueling
// numbered by the automation's number and carrying the coupon that sold it (serial,
// date, time, COO) whichever till sold it, the loss its tank, pump, nozzle and meters;
// the rows the automation added counted, so no tamper mark (C1's name padded with '?').
TEST_P(AbastecimentoVenda, ControleDeEncerrantesDoPosto)
{
    gEmIntervencao = "N";
    const TChaveEADTeste chave;
    const QList<TCaixaPosto> caixas = Posto(3);
    EmCada(caixas, [&](const TCaixaPosto&) { FDataModule->AtualizaQtdeTotais(); });
    AbasteceNoPosto(caixas, 81, 10, "58.99", 1000, Hoje());
    ReducaoZ(caixas[0]);
    AbasteceNoPosto(caixas, 82, 5, "29.49", 1010, Hoje());
    MedidorNoPosto(caixas, 1016);
    ReducaoZ(caixas[1]);
    ReducaoZ(caixas[2]);
    QStringList arquivos;
    EmCada(caixas, [&](const TCaixaPosto&) {
        TFEncerrantes tela;
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + "PAF_C.txt");
        tela.BTNCONFIRMA->click();
        const QByteArray tudo = TesteAmbiente::LeArquivo(PastaPrograma() + "PAF_C.txt");
        arquivos << QString::fromLatin1(tudo.left(tudo.lastIndexOf("\r\nEAD")));
        FDataModule->ZIVoPAF->PAF_C().LimpaRegistros();
    });
    TesteAmbiente::Apaga(PastaPrograma() + "PAF_C.txt");
    ASSERT_EQ(arquivos.size(), 3);
    EXPECT_EQ(arquivos[1], arquivos[0]);
    EXPECT_EQ(arquivos[2], arquivos[0]);
    const QStringList linhas = arquivos[0].split("\r\n");
    ASSERT_EQ(linhas.size(), 5) << arquivos[0].toStdString();
    EXPECT_FALSE(linhas[0].contains('?')) << linhas[0].toStdString();
    // Each line from its number on: number, tank, pump, nozzle, meters, status, serial,
    // the coupon's date and time, COO, volume.
    const QString hoje = Hoje().toString("yyyyMMdd");
    QStringList c2;
    for (int i = 1; i <= 3; ++i)
        c2 << linhas[i].mid(16, 15) + u'|' + linhas[i].mid(31, 9).simplified() + u'|' + linhas[i].mid(74, 30) + u'|' +
                  linhas[i].mid(104, 10).trimmed() + u'|' + linhas[i].mid(114, 20).trimmed() + u'|' +
                  (linhas[i].mid(134, 8) == hoje ? "hoje" : linhas[i].mid(134, 8)) + u'|' +
                  (linhas[i].mid(142, 6) == "000000" ? "000000" : "hora") + u'|' + linhas[i].mid(148, 9) + u'|' +
                  linhas[i].mid(166, 7);
    // The coupons: A's (fueling 81), then B's fueling's and B's loss's.
    QStringList coos;
    for (const TCaixaPosto& c : caixas.mid(0, 2)) {
        Caixa(c.Parametros);
        for (const QString& coo : Linhas("select COO from ECF_VENDA_CABECALHO order by ID"))
            coos << QString("%1").arg(coo.toInt(), 9, 10, QChar('0'));
    }
    Caixa(caixas[0].Parametros);
    ASSERT_EQ(coos.size(), 3);
    EXPECT_EQ(c2, QStringList({"000000000000081|1 3 12|000000000100000000000000101000|EMITIDOCFN|BE0123|hoje|hora|" +
                                   coos[0] + "|0010000",
                               "000000000000082|1 3 12|000000000101000000000000101500|EMITIDOCFN|BE0456|hoje|hora|" +
                                   coos[1] + "|0005000",
                               "000000000000000|1 3 12|000000000101500000000000101600|EMITIDOCFN|BE0456|hoje|hora|" +
                                   coos[2] + "|0001000"}))
        << arquivos[0].toStdString();
    TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
}

// The stretches of a loss are held all or none: a claim that collides on one of them
// (another till holds a stretch starting there) holds nothing; given back, they are any
// till's again (only the holder's own).
TEST_P(AbastecimentoVenda, PerdaReservadaTodaOuNada)
{
    using AbastecimentoInterno::TTrecho;
    ASSERT_TRUE(AbastecimentoInterno::ReservaPerdaNoPosto(7, {TTrecho{1010, 1012}, TTrecho{1027, 1030}}));
    EXPECT_FALSE(AbastecimentoInterno::ReservaPerdaNoPosto(7, {TTrecho{1040, 1041}, TTrecho{1027, 1031}}));
    EXPECT_EQ(Linhas("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL from RESERVA_PERDA order by ENCERRANTE_INICIAL",
                     ConexaoBalcao),
              (QStringList{"1010|1012", "1027|1030"}));
    // Another nozzle's stretch at the same totaliser is its own.
    EXPECT_TRUE(AbastecimentoInterno::ReservaPerdaNoPosto(8, {TTrecho{1027, 1028}}));
    ExecutaEm(ConexaoBalcao, "update RESERVA_PERDA set TERMINAL = 'OUTRO' where ID_BICO = 8", {});
    EXPECT_TRUE(AbastecimentoInterno::LiberaPerdaNoPosto(7, {1027}));
    EXPECT_TRUE(AbastecimentoInterno::LiberaPerdaNoPosto(8, {1027}));
    EXPECT_EQ(Linhas("select ID_BICO, ENCERRANTE_INICIAL from RESERVA_PERDA order by ID_BICO", ConexaoBalcao),
              (QStringList{"7|1010", "8|1027"}));
    const std::optional<QList<TTrecho>> reservados = AbastecimentoInterno::PerdasDoPosto(7);
    ASSERT_TRUE(reservados);
    ASSERT_EQ(reservados->size(), 1);
    EXPECT_EQ(reservados->at(0).Fim, 1012);
}

// A cancelled fuel coupon gives its fuelings back with the cancellation's record, their
// tank and nozzle books restored, once: an open coupon cancelled (F9), a closed one
// cancelled as the last coupon, the cancellation recorded again, and a cancellation
// recorded without them (settled by the next look at the fuelings). A fueling of
// another coupon stays sold.
TEST_P(AbastecimentoVenda, CupomCanceladoDevolveOsAbastecimentos)
{
    const int outro = Abastece(7, "20", "5.899", "117.98", 1010);
    TPreVendaController::EmiteABAPendentes();
    ASSERT_EQ(Estado(outro), "1|Cupom Emitido");
    const QStringList soOutro{"9980", "20|9980", "20", "20"};
    ASSERT_EQ(Livros(), soOutro);

    // The open coupon (the fuelings screen's sale) cancelled.
    const int id = Abastece(7, "10", "5.899", "58.99");
    int dia = -1;
    ASSERT_TRUE(TAbastecimentoController::VendeAbastecimento(id, dia));
    ASSERT_EQ(Estado(id), "1|Cupom Emitido");
    EXPECT_EQ(Livros(), (QStringList{"9970", "30|9970", "30", "30"}));
    UECF::EcfCancelaCupom();
    TVendaController::CancelaVenda(gVendaCabecalho, gListaVendaDetalhe);
    gEstadoTerminal = 0;
    EXPECT_EQ(Estado(id), "0|Aguardando");
    EXPECT_EQ(Valor(QString("select coalesce(COO, 0) from ABASTECIMENTO where ID = %1").arg(id)), "0");
    EXPECT_EQ(Livros(), soOutro);

    // Sold on a coupon of its own, then cancelled as the last coupon: once, however often
    // the cancellation is recorded.
    TPreVendaController::EmiteABAPendentes();
    ASSERT_EQ(Estado(id), "1|Cupom Emitido");
    const int venda = Valor("select max(ID) from ECF_VENDA_CABECALHO").toInt();
    ASSERT_TRUE(TVendaController::CancelaVendaAnterior());
    EXPECT_EQ(Estado(id), "0|Aguardando");
    EXPECT_EQ(Livros(), soOutro);
    {
        ConsultaBanco::TTransacao t(Conexao);
        EXPECT_EQ(TAbastecimentoController::DevolveAbastecimentosDaVenda(venda), 0);
        t.Confirma();
    }
    EXPECT_FALSE(TVendaController::CancelaVendaAnterior());
    EXPECT_EQ(Livros(), soOutro);

    // A cancellation recorded without its fuelings: settled when the fuelings are next
    // looked at, once.
    TPreVendaController::EmiteABAPendentes();
    ASSERT_EQ(Estado(id), "1|Cupom Emitido");
    Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', CUPOM_CANCELADO = 'S' where ID = (select max(ID) from "
            "ECF_VENDA_CABECALHO)");
    TAbastecimentoController::ConcluiAbastecimentoNaVenda();
    TAbastecimentoController::ConcluiAbastecimentoNaVenda();
    EXPECT_EQ(Estado(id), "0|Aguardando");
    EXPECT_EQ(Estado(outro), "1|Cupom Emitido");
    EXPECT_EQ(Livros(), soOutro);
}

// A coupon's fuelings are those of its own printer: the cancelled coupon gives back its
// fueling, not another printer's fueling sold on a coupon of the same COO and day.
TEST_P(AbastecimentoVenda, CupomCanceladoNaoDevolveOAbastecimentoDeOutraImpressora)
{
    const int id = Abastece(7, "10", "5.899", "58.99");
    const int outro = Abastece(7, "20", "5.899", "117.98", 1010);
    int dia = -1;
    ASSERT_TRUE(TAbastecimentoController::VendeAbastecimento(id, dia));
    ASSERT_EQ(Valor(QString("select COO from ABASTECIMENTO where ID = %1").arg(id)), "1234");
    Executa(QString("update ABASTECIMENTO set STATUS = 1, SELECAO_ABASTECIMENTO = 'Cupom Emitido', COO = 1234, "
                    "DATA_ECF = (select DATA_ECF from ABASTECIMENTO where ID = %1), ECF_SERIE = 'OUTRA-SERIE' "
                    "where ID = %2")
                .arg(id)
                .arg(outro));
    UECF::EcfCancelaCupom();
    TVendaController::CancelaVenda(gVendaCabecalho, gListaVendaDetalhe);
    gEstadoTerminal = 0;
    EXPECT_EQ(Estado(id), "0|Aguardando");
    EXPECT_EQ(Estado(outro), "1|Cupom Emitido");
    EXPECT_EQ(Valor(QString("select COO, ECF_SERIE from ABASTECIMENTO where ID = %1").arg(outro)), "1234|OUTRA-SERIE");
}

// A fuel item cancelled on the open coupon (F8, or its cancellation finished at a
// restart) gives its own fueling back with the item's record, once; the coupon's other
// fueling of the same fuel stays sold, and so does it when a live item still charges it.
TEST_P(AbastecimentoVenda, ItemCanceladoDevolveOSeuAbastecimento)
{
    const int primeiro = Abastece(7, "10", "5.899", "58.99", 1000);
    const int segundo = Abastece(7, "20", "5.899", "117.98", 1010);
    int dia = -1;
    ASSERT_TRUE(TAbastecimentoController::VendeAbastecimento(primeiro, dia));
    ASSERT_TRUE(TAbastecimentoController::VendeAbastecimento(segundo, dia));
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);
    ASSERT_EQ(Livros(), (QStringList{"9970", "30|9970", "30", "30"}));

    // The first item (the 10 l fueling) cancelled on the printer and in the sale.
    UECF::EcfCancelaItem(1);
    TVendaController::CancelaItem(gListaVendaDetalhe[0]);
    EXPECT_EQ(Estado(primeiro), "0|Aguardando");
    EXPECT_EQ(Estado(segundo), "1|Cupom Emitido");
    const QStringList soSegundo{"9980", "20|9980", "20", "20"};
    EXPECT_EQ(Livros(), soSegundo);
    // Recorded again: nothing more given back.
    {
        ConsultaBanco::TTransacao t(Conexao);
        EXPECT_EQ(TAbastecimentoController::DevolveAbastecimentoDoItem(gListaVendaDetalhe[0].Id), 0);
        t.Confirma();
    }
    TVendaController::CancelaItem(gListaVendaDetalhe[0]);
    EXPECT_EQ(Estado(segundo), "1|Cupom Emitido");
    EXPECT_EQ(Livros(), soSegundo);

    // The first fueling sold again on the same coupon, then the coupon's cancelled item
    // looked at again: the live item charges it, it stays sold.
    ASSERT_TRUE(TAbastecimentoController::VendeAbastecimento(primeiro, dia));
    ASSERT_EQ(Estado(primeiro), "1|Cupom Emitido");
    {
        ConsultaBanco::TTransacao t(Conexao);
        EXPECT_EQ(TAbastecimentoController::DevolveAbastecimentoDoItem(gListaVendaDetalhe[0].Id), 0);
        t.Confirma();
    }
    EXPECT_EQ(Estado(primeiro), "1|Cupom Emitido");
    EXPECT_EQ(Livros(), (QStringList{"9970", "30|9970", "30", "30"}));
}

PDV_TESTE_NOS_BANCOS(AbastecimentoVenda);

}  // namespace
