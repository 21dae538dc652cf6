/*
 * Tests the back-office look-ups of products and sellers and the product search dialog.
 * ProdutoRetaguarda fills the back-office tables; the look-up cases then compare records as joined
 * text, and the dialog cases drive TFrmPesqProduto with keys and clicks and read its grid through
 * the model. The dialog takes settings from globals and hands the chosen batch back through
 * globals, so these are cleared before and after each test. Closing does not free it, so the cases
 * end each dialog with Libera.
 */
#include "Ambiente.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "TerminalTeste.h"
#include "UAdicionaItem.h"
#include "UConsultaProduto.h"
#include "UConsultaVendedor.h"
#include "UPesqProduto.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QThread>

namespace {

// The back-office look-ups on both engines, over these products (CODIGO, CODLOJA,
// DESCRICAO; batches in TBGRADE):
//   1 "78912345678950" "1234567"        "ARROZ TIPO 1"  batches L1 (5, until 31/12/2024), "0" (2, zero date), L3 (0)
//   2 "7891234567895"  "ABC"            "FEIJAO"        no batch; similar of product 1
//   3 "7891000315507"  "X3"             "CAFE"          deleted (EXCLU 1)
//   4 "7891000315508"  "X4"             "DETERGENTE"    consumed by the shop (CONSUMO '1')
//   5 "55555"          "78912345678951" "OLEO"          one batch, QTDE 0
class ProdutoRetaguarda : public TesteTerminal {
protected:
    void SetUp() override
    {
        TesteTerminal::SetUp();
        if (HasFatalFailure())
            return;
        LimpaGlobais();
        const QStringList colunas = {"ID",  "CODIGO", "CODLOJA", "DESCRICAO", "UNIDADE", "VENDA", "ATACADO", "VAREJO",
                                     "ESTOQUE", "MEDIO", "MARCA", "MODELO", "ORIGINAL", "OBS", "FOTO", "EXCLU",
                                     "CONSUMO", "CLASSIFICACAO", "ORIGEM"};
        InsereBalcao("TBPRODUTO", colunas,
                     {1, "78912345678950", "1234567", "ARROZ TIPO 1", "UN", "10", "9", "11", "7", "8.5", "TIO JOAO",
                      "5KG", "ORIG-1", "COZINHA", "arroz.jpg", 0, "0", "10063021", "2"});
        InsereBalcao("TBPRODUTO", colunas,
                     {2, "7891234567895", "ABC", "FEIJAO", "KG", "6.5", "6", "7", "3", "5", "CAMIL", "1KG", "ORIG-2", "",
                      "", 0, "0", "07133399", ""});
        InsereBalcao("TBPRODUTO", colunas,
                     {3, "7891000315507", "X3", "CAFE", "UN", "15", "14", "16", "1", "1", "", "", "", "", "", 1, "0",
                      "", "0"});
        InsereBalcao("TBPRODUTO", colunas,
                     {4, "7891000315508", "X4", "DETERGENTE", "UN", "2", "2", "2", "1", "1", "", "", "", "", "", 0, "1",
                      "", "0"});
        // EXCLU and CONSUMO are NULL here, and the dialog tests expect this product in the list:
        // NULL counts as neither deleted nor consumed by the shop.
        InsereBalcao("TBPRODUTO", colunas,
                     {5, "55555", "78912345678951", "OLEO", "UN", "8", "8", "8", "1", "1", "", "", "", "", "", QVariant(),
                      QVariant(), "", "0"});
        const QStringList grade = {"ID", "CODIGO", "LOTE", "VALIDADE", "TAMANHO", "QTDE", "FABRICACAO"};
        InsereBalcao("TBGRADE", grade, {1, "78912345678950", "L1", QDate(2024, 12, 31), "P", "5", QDate(2024, 1, 2)});
        // Batch "0" and 30/12/1899 play the part of an absent batch and date. The grid shows them
        // as they are, but choosing the line turns both into empty texts.
        InsereBalcao("TBGRADE", grade, {2, "78912345678950", "0", QDate(1899, 12, 30), "G", "2", QVariant()});
        InsereBalcao("TBGRADE", grade, {3, "78912345678950", "L3", QDate(2025, 1, 1), "M", "0", QVariant()});
        InsereBalcao("TBGRADE", grade, {4, "55555", "L4", QDate(2025, 1, 1), "M", "0", QVariant()});
        // The link goes one way: F11 on product 1 finds product 2, while F11 on product 2 finds
        // nothing.
        InsereBalcao("TBSIMILARES", {"CODIGO", "CODSIMILAR"}, {"78912345678950", "7891234567895"});
        // The key is product 1's CLASSIFICACAO. Product 2's has no row here, so its two tax rates
        // come out as 0.
        InsereBalcao("TBIBPTAX", {"CODIGO", "ALIQNAC", "ESTADUAL"}, {"10063021", "13.45", "18"});
        InsereBalcao("TBVENDEDORES", {"ID", "NOME"}, {7, "JOANA"});
    }
    void TearDown() override
    {
        LimpaGlobais();
        TesteTerminal::TearDown();
    }
    static void LimpaGlobais()
    {
        // EscolhaESimilares points this at a form on its own stack, so the address must not pass
        // on to the next test.
        FrmAdicionaItem = nullptr;
        for (QString* g : {&gTelaOrigem, &gPesqTabelaPreco, &gRetPESQUISA, &gRetMOSTRACONSUMO, &gPesqLote,
                           &gPesqValidade, &gPesqTamanho, &gPesqIdLote, &gPesqFabricacao, &gPesqFoto})
            g->clear();
    }
};

// The fields of a back-office product that show where each column went.
QString Resumo(const TConsultaProduto& p)
{
    // The numbers are unformatted (10, 8.5), unlike the grid's 10,00. A field added or moved here
    // shifts the expected texts of the ConsultaProduto test.
    return QStringList{QString::number(p.ID), p.CODIGO, p.CODLOJA, p.DESCRICAO, p.UNIDADE, QString::number(p.VENDA),
                       QString::number(p.ESTOQUE), p.MARCA, p.OBS, QString::number(p.MEDIO), p.MODELO, p.ORIGINAL,
                       p.FOTO, QString::number(p.EXCLU), QString::number(p.ATACADO), p.ORIGEM,
                       QString::number(p.TRIBUTOS), QString::number(p.TRIBESTADUAL), p.GRADE ? "GRADE" : "-"}
        .join(u'|');
}

TEST_P(ProdutoRetaguarda, ConsultaProduto)
{
    // A short code may match CODIGO (55555) or CODLOJA (1234567, ABC), while one of 14 characters
    // is compared with CODIGO alone. A product with an empty origin gives "0" there, but a code
    // not found leaves the origin empty and the numbers 0.
    struct Caso {
        const char* Codigo;
        const char* Resumo;
    } const casos[] = {
        {"78912345678950",
         "1|78912345678950|1234567|ARROZ TIPO 1|UN|10|7|TIO JOAO|COZINHA|8.5|5KG|ORIG-1|arroz.jpg|0|9|2|13.45|18|GRADE"},
        // By the shop's code; the batches are looked up by the code given.
        {"1234567", "1|78912345678950|1234567|ARROZ TIPO 1|UN|10|7|TIO JOAO|COZINHA|8.5|5KG|ORIG-1|arroz.jpg|0|9|2|13.45|18|-"},
        // No TBIBPTAX row; an empty origin is "0".
        {"7891234567895", "2|7891234567895|ABC|FEIJAO|KG|6.5|3|CAMIL||5|1KG|ORIG-2||0|6|0|0|0|-"},
        {"ABC", "2|7891234567895|ABC|FEIJAO|KG|6.5|3|CAMIL||5|1KG|ORIG-2||0|6|0|0|0|-"},
        // A batch with QTDE 0 is no batch in stock.
        {"55555", "5|55555|78912345678951|OLEO|UN|8|1|||1||||0|8|0|0|0|-"},
        // 14 characters: CODIGO only, so the shop's code of product 5 is not found.
        {"78912345678951", "0|||||0|0|||0||||0|0||0|0|-"},
        {"78912345678950123456789", "0|||||0|0|||0||||0|0||0|0|-"},
    };
    for (const Caso& c : casos) {
        TConsultaProduto p;
        // The marker tells two outcomes apart: a code not found overwrites it with an empty text,
        // a failed query keeps it.
        p.CODIGO = QStringLiteral("ANTES");
        ConsultaProduto(c.Codigo, p);
        EXPECT_EQ(Resumo(p), c.Resumo) << c.Codigo;
    }

    // A failure leaves the caller's record as it was.
    {
        // Added but not opened, so the query fails. The block ends the handle before
        // removeDatabase, as Qt requires.
        QSqlDatabase fechada = QSqlDatabase::addDatabase(BancoDados::DriverQt(Tipo()), QStringLiteral("fechada"));
        TConsultaProduto p;
        p.CODIGO = QStringLiteral("ANTES");
        ConsultaProduto("78912345678950", p, fechada);
        EXPECT_EQ(p.CODIGO, "ANTES");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fechada"));

    // A worker thread with its own connection reads the same record.
    TConsultaProduto noGui, naThread;
    ConsultaProduto("78912345678950", noGui);
    // A QSqlDatabase may be used only in the thread that created it, so the worker gets the
    // parameters as text and opens a connection of its own.
    const QStringList parametros = BancoTeste::Parametros(QStringLiteral("ConexaoBalcao"));
    const BancoDados::TipoBanco tipo = Tipo();
    QString erro;
    // The inner block destroys db before the connection is removed, and both happen inside the
    // worker. An error is carried out in erro and checked once wait() has returned, when the
    // worker no longer touches the shared variables.
    QThread* thread = QThread::create([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(BancoDados::DriverQt(tipo), QStringLiteral("integrador"));
            BancoDados::AplicaParametros(db, tipo, parametros);
            if (db.open())
                ConsultaProduto("78912345678950", naThread, db);
            else
                erro = db.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("integrador"));
    });
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    delete thread;
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Resumo(naThread), Resumo(noGui));
}

TEST_P(ProdutoRetaguarda, ConsultaVendedor)
{
    TConsultaVendedor v;
    ConsultaVendedor("7", v);
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4").arg(v.ID).arg(v.CODVENDEDOR).arg(v.NOME, v.TIPO), "7|7|JOANA|");
    // The same v is passed again, so an unknown seller has to clear JOANA's data.
    ConsultaVendedor("8", v);
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4").arg(v.ID).arg(v.CODVENDEDOR).arg(v.NOME, v.TIPO), "0|0||");
    // With the table gone ConsultaVendedor raises, where ConsultaProduto on a failed query returns
    // and leaves the record alone.
    QSqlQuery(ConexaoBalcao).exec(QStringLiteral("drop table TBVENDEDORES"));
    EXPECT_THROW(ConsultaVendedor("7", v), Exception);
}

// The grid's lines: CODIGO, LOTE, VENDA and VALIDADE as shown.
QStringList LinhasGrade(const TFrmPesqProduto& D)
{
    // The numbers are model columns: 0 CODIGO, 11 LOTE, 7 VENDA, 14 VALIDADE. Moving a column in
    // the grid's model means changing them here and in the colour checks below.
    const QAbstractItemModel* m = D.grdProdutos->model();
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r)
        linhas << QStringList{m->index(r, 0).data().toString(), m->index(r, 11).data().toString(),
                              m->index(r, 7).data().toString(), m->index(r, 14).data().toString()}
                      .join(u'|');
    return linhas;
}

// The dialog's end: closing hides it, its caller frees it.
void Libera(QPointer<TFrmPesqProduto>& D) { delete D.data(); }

TEST_P(ProdutoRetaguarda, PesquisaListaEFiltra)
{
    QPointer<TFrmPesqProduto> d = new TFrmPesqProduto;
    d->show();
    d->grab().save(TesteAmbiente::PastaArtefatos() + "/pesquisa-produtos.png");
    // The global was empty; the dialog itself sets table "1", which shows VENDA (10,00 for the
    // rice). Table "2" further down shows ATACADO (9,00).
    EXPECT_EQ(gPesqTabelaPreco, "1");
    EXPECT_EQ(d->windowTitle(), "Pesquisa de Produtos");
    EXPECT_TRUE(d->rbQualquerParte->isChecked());
    // Two batches in stock give two lines; no batch one line with empty batch fields.
    EXPECT_EQ(LinhasGrade(*d), (QStringList{"78912345678950|L1|10,00|31/12/2024", "78912345678950|0|10,00|30/12/1899",
                                            "7891234567895||6,50|", "55555||8,00|"}));
    // The label counts grid lines, not products: the rice takes two of the four. CAFE (deleted)
    // and DETERGENTE (consumption) are left out.
    EXPECT_EQ(d->lblQuantidade->text(), "4 - Produto(s) Cadastrados...");
    EXPECT_EQ(d->lblAplicacao->text(), "Aplicação: COZINHA");

    // Odd record numbers on light blue; the batch columns in their colours.
    const QAbstractItemModel* m = d->grdProdutos->model();
    EXPECT_EQ(m->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(232, 243, 255));
    EXPECT_EQ(m->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(m->index(0, 11).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_EQ(m->index(0, 14).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));

    // By description the text must stand at the start, so TIPO finds nothing until the any-part
    // button is set. By code the length decides the column: 55555 has fewer than 8 characters and
    // is sought in CODLOJA, where no product has it, and 78912345678951 is sought in CODIGO,
    // though it is product 5's CODLOJA. Unlike ConsultaProduto, the dialog does not try the short
    // code in both.
    struct Filtro {
        QRadioButton* Tipo;
        const char* Texto;
        QStringList Codigos;
    } const filtros[] = {
        {d->rbDescricao, "ARROZ", {"78912345678950", "78912345678950"}},
        {d->rbDescricao, "TIPO", {}},
        {d->rbQualquerParte, "TIPO", {"78912345678950", "78912345678950"}},
        {d->rbCodigo, "1234567", {"78912345678950", "78912345678950"}},  // 7 characters: CODLOJA
        {d->rbCodigo, "55555", {}},
        {d->rbCodigo, "7891234567895", {"7891234567895"}},                // 8 or more: CODIGO
        {d->rbCodigo, "78912345678951", {}},
    };
    for (const Filtro& f : filtros) {
        f.Tipo->setChecked(true);
        d->edtPesquisa->setText(f.Texto);
        QTest::keyClick(d->edtPesquisa, Qt::Key_Return);
        QStringList codigos;
        for (const QString& l : LinhasGrade(*d))
            codigos << l.section(u'|', 0, 0);
        EXPECT_EQ(codigos, f.Codigos) << f.Texto;
    }
    // Esc in the search field: the filter goes, then the text.
    QTest::keyClick(d->edtPesquisa, Qt::Key_Escape);
    EXPECT_EQ(d->Linhas(), 4);
    EXPECT_EQ(d->edtPesquisa->text(), "");
    // Here Esc only undoes the search; pressed with the field already empty, as in
    // EscolhaESimilares, it closes the dialog.
    EXPECT_TRUE(d->isVisible());

    // The advanced search: every field; the group hides itself.
    QTest::keyClick(d->edtPesquisa, Qt::Key_F8);
    EXPECT_FALSE(d->grpBuscaAvancada->isHidden());
    QTest::keyClicks(d->edtMarcaAvancada, "camil");
    EXPECT_EQ(d->edtMarcaAvancada->text(), "CAMIL");
    d->btnBuscaAvancada->click();
    EXPECT_EQ(d->Linhas(), 1);
    EXPECT_TRUE(d->grpBuscaAvancada->isHidden());
    QTest::keyClick(d->grdProdutos, Qt::Key_F7);
    QTest::keyClicks(d->edtCodigoOriginal, "ORIG-1");
    d->btnCodigoOriginal->click();
    // CAMIL and ORIG-1 belong to different products, so two lines show that this search replaces
    // the previous one and is not added to it.
    EXPECT_EQ(d->Linhas(), 2);
    Libera(d);

    // Another price column, articles of consumption listed too.
    gPesqTabelaPreco = "2";
    // Set before the dialog is created, since it takes them up as it opens; gRetPESQUISA "1"
    // selects the search by description. DETERGENTE now stands between ARROZ and FEIJAO, as the
    // lines are in order of description.
    gRetMOSTRACONSUMO = "SIM";
    gRetPESQUISA = "1";
    d = new TFrmPesqProduto;
    d->show();
    EXPECT_TRUE(d->rbDescricao->isChecked());
    EXPECT_EQ(LinhasGrade(*d), (QStringList{"78912345678950|L1|9,00|31/12/2024", "78912345678950|0|9,00|30/12/1899",
                                            "7891000315508||2,00|", "7891234567895||6,00|", "55555||8,00|"}));
    Libera(d);
}

TEST_P(ProdutoRetaguarda, EscolhaESimilares)
{
    // The destination of the choice: with gTelaOrigem "MESA" the chosen code goes into this form's
    // edtCodigo, and gTelaOrigem is empty afterwards.
    TFrmAdicionaItem mesa;
    FrmAdicionaItem = &mesa;
    gTelaOrigem = "MESA";
    QPointer<TFrmPesqProduto> d = new TFrmPesqProduto;
    int resultado = -1;
    QObject::connect(d, &QDialog::finished, [&resultado](int R) { resultado = R; });
    d->show();

    // A line without batch: batch and expiry empty.
    d->grdProdutos->setCurrentIndex(d->grdProdutos->model()->index(2, 0));
    EXPECT_EQ(d->lblAplicacao->text(), "Sem Aplicação");
    QTest::keyClick(d->grdProdutos, Qt::Key_Return);
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(QStringList({gPesqLote, gPesqValidade, gPesqTamanho, gPesqIdLote, gPesqFabricacao, gPesqFoto}).join(u'|'),
              "|||||");
    EXPECT_EQ(mesa.edtCodigo->text(), "7891234567895");
    EXPECT_EQ(gTelaOrigem, "");
    Libera(d);
    FrmAdicionaItem = nullptr;

    d = new TFrmPesqProduto;
    QObject::connect(d, &QDialog::finished, [&resultado](int R) { resultado = R; });
    d->show();
    // Batch "0" and the zero date are empty texts.
    d->grdProdutos->setCurrentIndex(d->grdProdutos->model()->index(1, 0));
    d->Escolhe();
    // Size G and batch ID 2 survive; batch "0", the zero date and the NULL manufacture date come
    // out empty.
    EXPECT_EQ(QStringList({gPesqLote, gPesqValidade, gPesqTamanho, gPesqIdLote, gPesqFabricacao}).join(u'|'), "||G|2|");
    Libera(d);

    d = new TFrmPesqProduto;
    QObject::connect(d, &QDialog::finished, [&resultado](int R) { resultado = R; });
    d->show();
    d->grdProdutos->setCurrentIndex(d->grdProdutos->model()->index(0, 0));
    emit d->grdProdutos->doubleClicked(d->grdProdutos->currentIndex());
    EXPECT_EQ(QStringList({gPesqLote, gPesqValidade, gPesqTamanho, gPesqIdLote, gPesqFabricacao, gPesqFoto}).join(u'|'),
              "L1|31/12/2024|P|1|02/01/2024|arroz.jpg");
    Libera(d);

    // F11 without similars: the warning, then the full list again.
    resultado = -1;
    d = new TFrmPesqProduto;
    QObject::connect(d, &QDialog::finished, [&resultado](int R) { resultado = R; });
    d->show();
    {
        TDialogosRoteiro dialogos;
        // The expected message and its answer are scripted before the key press, because the
        // warning comes up while the key is being handled.
        dialogos.Mensagem(Dialogs::mrOk, "Não Existem Similares cadastrados para este produto...");
        d->grdProdutos->setCurrentIndex(d->grdProdutos->model()->index(2, 0));
        QTest::keyClick(d->grdProdutos, Qt::Key_F11);
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Aviso do Sistema...");
    }
    EXPECT_FALSE(d->MostrandoSimilares());
    EXPECT_EQ(d->Linhas(), 4);

    // F11 on the rice: its similar; Esc in the empty search field first brings the
    // full list back, then closes.
    d->grdProdutos->setCurrentIndex(d->grdProdutos->model()->index(0, 0));
    QTest::keyClick(d->grdProdutos, Qt::Key_F11);
    EXPECT_TRUE(d->MostrandoSimilares());
    EXPECT_EQ(LinhasGrade(*d), QStringList("7891234567895||6,50|"));
    EXPECT_EQ(d->lblQuantidade->text(), "1 - Produto(s) Cadastrados...");
    // Taken in the finished handler, so it is the line count at the moment of closing: 4 shows
    // that the full list came back before the dialog ended.
    int linhasAoFechar = -1;
    QObject::connect(d, &QDialog::finished, [&d, &linhasAoFechar] { linhasAoFechar = d->Linhas(); });
    QTest::keyClick(d->edtPesquisa, Qt::Key_Escape);
    EXPECT_EQ(linhasAoFechar, 4);
    EXPECT_EQ(resultado, QDialog::Rejected);
    Libera(d);
}

PDV_TESTE_NOS_BANCOS(ProdutoRetaguarda);

}  // namespace
