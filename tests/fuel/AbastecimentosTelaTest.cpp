/*
 * Exercises the pending-fuelings screen by sending it keys, then reads back where the outcome
 * shows: the tables, the sale's item list and the process-wide g... variables. Fuelings enter
 * through Abastece, are marked through Alterna, and a function key then settles them as coupon
 * items, a manual note or a calibration. The pump intervention form is opened from the same screen
 * and filled in from inside a scripted dialog handler. Expected messages and forms are queued in a
 * TDialogosRoteiro before the key or click that raises them. The g... variables outlive a test, so
 * the fixture puts them back.
 */
#include "AbastecimentoController.h"
#include "Ambiente.h"
#include "BancoTeste.h"
#include "ConsultaBanco.h"
#include "ConsultaModelo.h"
#include "DialogosTeste.h"
#include "PostoTeste.h"
#include "UAbastecimento.h"
#include "UDataModule.h"
#include "uIntervecao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The pending-fuelings screen over the sale screen (see TestePosto; 30 litres of the
// product in stock, the nozzle's totaliser at 1070,5). The automation, a second process,
// writes the fuelings.
class AbastecimentosTela : public TestePosto {
protected:
    void SetUp() override
    {
        TestePosto::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the station would be inserted on top of a failed start.
        if (HasFatalFailure())
            return;
        gQtdeAbastecimentos = 0;
        PreparaPosto(30, ", ENCERRANTE_FINAL", ", 1070.5");
    }
    void TearDown() override
    {
        // These are globals of the process: a sale, a kept fueling id or an open intervention left
        // here would be seen by the next test.
        gVendaAbastecimento = false;
        gIdAbastecimento = 0;
        gIdAbastecimento2 = 0;
        gQtdeAbastecimentos = 0;
        gEmIntervencao = "N";
        TestePosto::TearDown();
    }
    // Fuelings of these volumes, in order, each totaliser following the last.
    QList<int> Abastece(const QStringList& Volumes)
    {
        // The fixed figures match the station PreparaPosto builds: nozzle id 7 with number 12,
        // tank 1 and pump number 3. %1 is the minute, %2 the volume, %3 the value, and %4 and %5
        // the totaliser before and after.
        const QString insere =
            "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, "
            "VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, CRZ, HASH_INCREMENTO, N_BICO, N_TANQUE, N_BOMBA) "
            "values (7, '2024-03-15', '09:%1:00', %2, 5.899, %3, %4, %5, 1, 0, 12, 1, 3)";
        QString script;
        // Starting at 1000, the volumes 40.5, 20 and 10 give totalisers of 1040.5, 1060.5 and
        // 1070.5, so the last one ends where SetUp put the nozzle.
        double ei = 1000;
        for (int i = 0; i < Volumes.size(); ++i) {
            const double ef = ei + Volumes[i].toDouble();
            // The pump's value: volume x price, cut as the test printer cuts.
            const Currency valor = TruncaDecimais(Currency::FromString("5.899") * Volumes[i].toDouble(), 2);
            // The cut shows in the first fueling: 40.5 x 5.899 = 238.9095 is stored as 238.90,
            // where rounding would give 238.91. Minutes start at 10, so the first row is at
            // 09:10:00 and times follow the order of the list.
            const QString s = insere.arg(10 + i).arg(Volumes[i]).arg(valor.ToString()).arg(ei).arg(ef);
            // On Firebird the inserts are gathered and run in one go by isql, outside the test's
            // own connection; on the other databases they run at once through Executa.
            if (Tipo() == BancoDados::bdFirebird)
                script += s + ";\n";
            else
                Executa(s);
            ei = ef;
        }
        if (Tipo() == BancoDados::bdFirebird) {
            // The commit ends isql's transaction, so that the rows can be seen from the connection
            // of the test and the screen.
            const QString saida = BancoTeste::Isql(TFDataModule::NomeConexao, (script + "commit;\n").toUtf8());
            // A failed insert shows up only as text in isql's output, hence the search for the
            // message. The check isn't fatal; callers that index the ids assert their count first.
            EXPECT_FALSE(saida.contains("Statement failed")) << saida.toStdString();
        }
        // Reads back the whole table, not just the rows added here. In a table that was empty
        // before, ids[i] belongs to Volumes[i], because the ids grow in insertion order.
        QList<int> ids;
        for (const QString& id : Linhas("select ID from ABASTECIMENTO order by ID"))
            ids << id.toInt();
        return ids;
    }
    static void Tecla(QWidget* Alvo, int Tecla)
    {
        // sendEvent calls the widget directly and returns when it has handled the key, so neither
        // focus nor an active window is needed. Any dialog the key raises must therefore be
        // scripted beforehand.
        QKeyEvent e(QEvent::KeyPress, Tecla, Qt::NoModifier);
        QApplication::sendEvent(Alvo, &e);
    }
    // The grid on fueling row Linha, then F2 as the grid receives it.
    static void Alterna(TAbastecimentos& Tela, int Linha)
    {
        // F2 acts on the current row, so the index has to be set first. Linha is a position in the
        // grid, which stops matching the ids once settled fuelings have left the list.
        Tela.JvDBGrid1->setCurrentIndex(Tela.JvDBGrid1->model()->index(Linha, 3));
        Tecla(Tela.JvDBGrid1, Qt::Key_F2);
    }
    // One "status|mark" text per fueling, in id order, so position i stays with the same fueling
    // whatever the grid shows.
    QStringList Estados() { return Linhas("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID"); }
};

// Follows three fuelings through marking, the refusals that must change nothing, and the sale of
// the first two. The refusals come first on the same open screen, so the final sale also shows
// that they left no trace.
TEST_P(AbastecimentosTela, MarcaEVendeNoCupom)
{
    const QList<int> ids = Abastece({"40.5", "20", "10"});
    ASSERT_EQ(ids.size(), 3);
    AbreMovimento();
    Inicia();
    TAbastecimentos tela;
    tela.show();
    ASSERT_EQ(FDataModule->cdsAbastecimento->rowCount(), 3);
    EXPECT_EQ(tela.JvDBGrid1->model()->headerData(3, Qt::Horizontal).toString(), "Bico");
    // The first fueling as the grid shows it: Brazilian date, time and decimals.
    {
        const QAbstractItemModel* m = tela.JvDBGrid1->model();
        QMap<QString, QString> linha;
        // Cells are gathered by header text, so these checks don't depend on the order of the
        // columns.
        for (int c = 0; c < m->columnCount(); ++c)
            linha[m->headerData(c, Qt::Horizontal).toString()] = m->index(0, c).data().toString();
        EXPECT_EQ(linha.value("Data"), "15/03/2024");
        EXPECT_EQ(linha.value("Hora"), "09:10:00");
        EXPECT_EQ(linha.value("Valor Unitario"), "5,899");
        EXPECT_EQ(linha.value("Litros"), "40,500");
        EXPECT_EQ(linha.value("Valor Total"), "238,90");
    }
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/abastecimentos.png");
    {
        TDialogosRoteiro dialogos;
        // One message for each key below: F3 (coupon) and F8 (calibration) both need a marked
        // fueling.
        dialogos.Mensagem(Dialogs::mrOk, "Não existe abastecimento marcado")
            .Mensagem(Dialogs::mrOk, "Não existe abastecimento marcado");
        Tecla(tela.JvDBGrid1, Qt::Key_F3);
        Tecla(&tela, Qt::Key_F8);
    }
    // F2 marks, F2 again unmarks.
    Alterna(tela, 0);
    EXPECT_EQ(Estados()[0], "0|Selecionado");
    EXPECT_EQ(tela.AbastecimentoAtual(), ids[0]);
    Alterna(tela, 0);
    EXPECT_EQ(Estados()[0], "0|Aguardando");
    Alterna(tela, 0);
    Alterna(tela, 1);
    // Two rows are marked at this point, yet the count of earlier marks is 1.
    EXPECT_EQ(tela.SelecionadosAnteriores(), 1);

    // 60.5 litres marked of a product with 30 in stock.
    {
        TDialogosRoteiro dialogos;
        // 40.5 + 20 = 60.5 litres against a stock of 30. The coupon key and the manual note key
        // both check this, so the message is expected twice.
        dialogos.Mensagem(Dialogs::mrOk, "Litros maior que estoque.").Mensagem(Dialogs::mrOk,
                                                                                "Litros maior que estoque.");
        Tecla(&tela, Qt::Key_F3);
        Tecla(&tela, Qt::Key_F5);
    }
    // F5 must stop at the stock check, before it opens the panel that asks for the note number.
    EXPECT_FALSE(tela.Panel1->isVisibleTo(&tela));
    // A third marked: refused, nothing changes.
    Executa("update PRODUTO set QTD_ESTOQUE = 1000 where ID = 50");
    // With the stock now at 1000, the 70.5 litres marked are covered, so the refusal below can
    // come only from the limit of two.
    Alterna(tela, 2);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Selecione no máximo dois abastecimentos.");
        Tecla(&tela, Qt::Key_F3);
    }
    EXPECT_EQ(Estados(), QStringList({"0|Selecionado", "0|Selecionado", "0|Selecionado"}));
    EXPECT_TRUE(gListaVendaDetalhe.isEmpty());
    // Takes the third mark off again, leaving the two fuelings that are to be sold.
    Alterna(tela, 2);

    // Exactly the stock: no whole-number cut.
    Executa("update PRODUTO set QTD_ESTOQUE = 60.5 where ID = 50");
    {
        TDialogosRoteiro dialogos;
        Tecla(&tela, Qt::Key_F3);
        // The stock equals the 60.5 litres marked, and equality must pass without a message. A
        // stock cut to 60 would make 60.5 look too large.
        EXPECT_EQ(dialogos.Mostrados().size(), 0);
    }
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    // Status 1 goes with a coupon. The unmarked third fueling must keep status 0 and stay
    // available for a later sale.
    EXPECT_EQ(Estados(), QStringList({"1|Cupom Emitido", "1|Cupom Emitido", "0|Aguardando"}));
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);
    EXPECT_EQ(gListaVendaDetalhe[0].IdProduto, 50);
    EXPECT_EQ(gListaVendaDetalhe[0].Quantidade, 40.5);
    EXPECT_EQ(gListaVendaDetalhe[1].Quantidade, 20);
    // The two ids are kept in the order of the fuelings, matching the items in gListaVendaDetalhe.
    EXPECT_EQ(gIdAbastecimento, ids[0]);
    EXPECT_EQ(gIdAbastecimento2, ids[1]);
    EXPECT_TRUE(gVendaAbastecimento);
    EXPECT_EQ(gQtdeAbastecimentos, 2);
    // The tank started at 10000 litres: 10000 - 60.5 = 9939.5.
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9939.5");
    EXPECT_FALSE(tela.JvXPProgressBar->isVisibleTo(&tela));
}

// Covers the two ways to settle a fueling without a coupon: a manual note gives status 3 and a
// calibration status 2. Neither may add an item to the sale.
TEST_P(AbastecimentosTela, NotaManualEAfericao)
{
    const QList<int> ids = Abastece({"40.5", "20", "10"});
    ASSERT_EQ(ids.size(), 3);
    // Enough for the 60.5 litres noted here, so the stock check stays out of the way.
    Executa("update PRODUTO set QTD_ESTOQUE = 100 where ID = 50");
    AbreMovimento();
    Inicia();
    TAbastecimentos tela;
    tela.show();
    // Nothing marked.
    Tecla(&tela, Qt::Key_F5);
    // Unlike with too little stock, F5 opens the panel even when nothing is marked; the missing
    // mark is reported only when the number field is left.
    EXPECT_TRUE(tela.Panel1->isVisibleTo(&tela));
    tela.Edit1->setText("000123");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Não existe abastecimento marcado");
        // The exit handler is called directly, so the check doesn't depend on real focus changes.
        tela.Edit1Exit();
    }
    // An empty number only hides the panel.
    tela.Edit1->clear();
    tela.Edit1Exit();
    EXPECT_FALSE(tela.Panel1->isVisibleTo(&tela));
    Tecla(&tela, Qt::Key_F6);

    Alterna(tela, 0);
    Alterna(tela, 1);
    Tecla(&tela, Qt::Key_F5);
    tela.Edit1->setText("000123");
    // Enter in the number field completes the note: the panel closes and both marked fuelings take
    // the number.
    Tecla(tela.Edit1, Qt::Key_Return);
    EXPECT_FALSE(tela.Panel1->isVisibleTo(&tela));
    // The note number is kept as text, so 000123 holds its leading zeros. The fueling that wasn't
    // marked gets no number at all.
    EXPECT_EQ(Linhas("select STATUS, SELECAO_ABASTECIMENTO, NOTA_NF from ABASTECIMENTO order by ID"),
              QStringList({"3|Nota Manual|000123", "3|Nota Manual|000123", "0|Aguardando|<null>"}));
    // A manual note counts as a sale for the nozzle and the tank, though not for the coupon: 40.5
    // + 20 = 60.5 litres go to the nozzle's volume and leave the tank.
    EXPECT_EQ(Valor("select VOLUME_VENDAS from BICO"), "60.5");
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9939.5");
    EXPECT_TRUE(gListaVendaDetalhe.isEmpty());
    EXPECT_EQ(gAbastecimentoNota, "N");

    // Calibration: no stock, sale or nozzle volume.
    ASSERT_EQ(FDataModule->cdsAbastecimento->rowCount(), 1);
    // The two noted fuelings have left the list, so the third is now grid row 0, while it is still
    // entry 2 of Estados.
    Alterna(tela, 0);
    Tecla(&tela, Qt::Key_F8);
    EXPECT_EQ(Estados()[2], "2|Afericao");
    // Both figures must stay as the manual note left them; the 10 litres appear only in the
    // calibration column of MOVIMENTO_BICO.
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9939.5");
    EXPECT_EQ(Valor("select VOLUME_VENDAS from BICO"), "60.5");
    EXPECT_EQ(Valor("select sum(AFERICAO) from MOVIMENTO_BICO"), "10");
    EXPECT_TRUE(gListaVendaDetalhe.isEmpty());

    // F7 adds the count of earlier marks.
    Tecla(&tela, Qt::Key_F7);
    // No marks remain, so F7 has nothing to add and closes the screen as rejected.
    EXPECT_EQ(gQtdeAbastecimentos, 0);
    EXPECT_EQ(tela.result(), QDialog::Rejected);
}

// Records a board change through the intervention form, going through its field checks one by one
// before a complete save. It also checks that a terminal restricted to consultation can't open the
// form.
TEST_P(AbastecimentosTela, TrocaDePlacaRegistraIntervencao)
{
    Executa("insert into LACRE (ID, NUMERO_LACRE) values (4, 'L100')");
    Executa("insert into LACRE (ID, NUMERO_LACRE) values (5, 'L200')");
    AbreMovimento();
    Inicia();
    TAbastecimentos tela;
    gEstadoTerminal = 3;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Terminal em Estado Somente Consulta");
        tela.BitBtn1->click();
        // One dialog in all: the message appeared and the form did not.
        EXPECT_EQ(dialogos.Mostrados().size(), 1);
    }
    gEstadoTerminal = 0;
    TDialogosRoteiro dialogos;
    // Runs while the form is open, that is, inside the click on BitBtn1 further down. The messages
    // it provokes are answered from the same script, after the Form entry.
    auto preenche = [&](QDialog& Form) {
        auto& f = static_cast<TFIntervecao&>(Form);
        EXPECT_EQ(gEmIntervencao, "S");
        f.grab().save(TesteAmbiente::PastaArtefatos() + "/intervencao.png");
        // No nozzle has the number 99: the field's exit check returns false and the pump number
        // stays empty.
        f.NUMERO_BICO->setText("99");
        EXPECT_FALSE(f.NUMERO_BICOExit());
        EXPECT_TRUE(f.NUMERO_BOMBA->text().isEmpty());
        // 12 is the nozzle's number, not its id 7. Finding it fills in pump number 3 and the
        // nozzle's present totaliser, shown with a decimal comma.
        f.NUMERO_BICO->setText("12");
        EXPECT_TRUE(f.NUMERO_BICOExit());
        EXPECT_EQ(f.NUMERO_BOMBA->text(), "3");
        EXPECT_EQ(f.ENCERRANTE_ANTERIOR->text(), "1070,5");
        // The removed seal is still empty here, which gives the second message of the script.
        EXPECT_FALSE(f.lacreRemExit());
        f.lacreRem->setText("L100");
        EXPECT_TRUE(f.lacreRemExit());
        f.LacreAplicado->setText("L200");
        EXPECT_TRUE(f.LacreAplicadoExit());
        // The form resolves the seal number to its id in LACRE: L100 is row 4.
        EXPECT_EQ(f.IdLacreRemovido(), 4);
        f.BitBtn2Click();
        f.CNPJ_EMPRESA->setText("11222333000181");
        f.CPF_INTERVENTOR->setText("12345678909");
        f.NOME_INTERVENTOR->setText("JOSE TECNICO");
        f.NUMERO_INTERVENCAO->setText("77");
        f.MOTIVO_INTERVENCAO->setText("TROCA DE PLACA");
        f.PARECER_TECNICO->setText("PLACA QUEIMADA");
        f.ENCERRANTE_POSTERIOR->setText("1080,25");
        // OBS is still empty, so this save must be refused and write no row; the second one, with
        // OBS filled in, goes through.
        f.BitBtn1Click();
        EXPECT_EQ(Valor("select count(*) from INTERVENCAO"), "0");
        f.OBS->setText("SEM OBS");
        f.BitBtn1Click();
        return f.result();
    };
    // The messages stand in the order in which preenche causes them: nozzle 99, the empty seal,
    // the meter reading by BitBtn2, the save without OBS, and the complete save.
    dialogos.Form(preenche, "TFIntervecao")
        .Mensagem(Dialogs::mrOk, "Registro não encontrado")
        .Mensagem(Dialogs::mrOk, "Favor Preecher o campo.")
        .Mensagem(Dialogs::mrOk, "Verifique o cabo serial")
        .Mensagem(Dialogs::mrOk, "Todos os campos são obrigatorios")
        .Mensagem(Dialogs::mrOk, "Registro incluido com sucesso");
    tela.BitBtn1->click();
    EXPECT_EQ(gEmIntervencao, "N");
    EXPECT_EQ(Linhas("select NUMERO_INTERVENCAO, MOTIVO_INTERVENCAO, NOME_INTERVENTOR, CNPJ_EMPRESA, CPF_INTERVENTOR, "
                     "OBS from INTERVENCAO"),
              QStringList({"77|TROCA DE PLACA|JOSE TECNICO|11222333000181|12345678909|SEM OBS"}));
    // The movement stores ids, not the numbers typed: pump 1 for number 3, nozzle 7 for number 12,
    // seals 4 and 5 for L100 and L200.
    EXPECT_EQ(Linhas("select M.ID_BOMBA, M.ID_BICO, M.LACRE_REMOVIDO, M.LACRE_APLICADO, M.PARECER_TECNICO, "
                     "M.ENCERRANTE_ANTERIOR, M.ENCERRANTE_POSTERIOR, M.MOVIMENTO from MOVIMENTO_INTERVENCAO M "
                     "join INTERVENCAO I on I.ID = M.ID_INTERVENCAO"),
              QStringList({"1|7|4|5|PLACA QUEIMADA|1070.5|1080.25|N"}));
    // The reading after the change replaces the nozzle's 1070.5, so the totaliser goes on from the
    // new board's 1080.25.
    EXPECT_EQ(Valor("select ENCERRANTE_FINAL from BICO"), "1080.25");
}

// The intervention by keyboard: "Troca de Placa" reached by Tab from the list (Enter
// presses it) and by Alt+T; in the form, Tab goes through the fields as the screen shows
// them, row by row, then "..." beside the meter and "Salvar", each pressed by Enter. A
// nozzle number that is no number names no nozzle.
TEST_P(AbastecimentosTela, IntervencaoPeloTeclado)
{
    Executa("insert into LACRE (ID, NUMERO_LACRE) values (4, 'L100')");
    Executa("insert into LACRE (ID, NUMERO_LACRE) values (5, 'L200')");
    AbreMovimento();
    Inicia();
    // Tab order and shortcuts need an active window, unlike the events Tecla sends. The wait lasts
    // up to two seconds and its result is dropped; a window that stays inactive would show in the
    // focus checks later.
    const auto mostra = [](QWidget& Janela) {
        Janela.show();
        Janela.activateWindow();
        (void)QTest::qWaitForWindowActive(&Janela, 2000);
    };
    // The field of Janela that has the keyboard (a date's or time's own editor stands
    // for it), and a key pressed on it.
    const auto foco = [](QWidget& Janela) {
        QWidget* w = Janela.focusWidget();
        // Qt names the inner editor of a date or time field with a "qt_" prefix; climbing to the
        // parent gives the field's own name. With no focus the result is an empty string.
        while (w && w->objectName().startsWith("qt_"))
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    const auto tecla = [](QWidget& Janela, Qt::Key Tecla) { QTest::keyClick(Janela.focusWidget(), Tecla); };
    TAbastecimentos tela;
    mostra(tela);
    tela.JvDBGrid1->setFocus();
    QStringList ordem;
    TDialogosRoteiro dialogos;
    dialogos
        .Form(
            [&](QDialog& Form) {
                auto& f = static_cast<TFIntervecao&>(Form);
                mostra(f);
                f.NUMERO_BICO->setText("1a");
                EXPECT_FALSE(f.NUMERO_BICOExit());
                // The first pair is spelled out so that the type of the list can be deduced; the
                // others are converted to it.
                for (auto [campo, texto] : {std::pair{f.CNPJ_EMPRESA, "11222333000181"}, {f.CPF_INTERVENTOR, "12345678909"},
                                            {f.NOME_INTERVENTOR, "JOSE TECNICO"}, {f.NUMERO_INTERVENCAO, "77"},
                                            {f.MOTIVO_INTERVENCAO, "TROCA DE PLACA"}, {f.OBS, "SEM OBS"},
                                            {f.NUMERO_BICO, "12"}, {f.lacreRem, "L100"}, {f.LacreAplicado, "L200"},
                                            {f.PARECER_TECNICO, "PLACA QUEIMADA"}, {f.ENCERRANTE_POSTERIOR, "1080,25"}})
                    campo->setText(QString::fromUtf8(texto));
                // setText moves no focus, so the exit checks are called by hand to look up the
                // nozzle and the seals before the save.
                EXPECT_TRUE(f.NUMERO_BICOExit());
                EXPECT_TRUE(f.lacreRemExit());
                EXPECT_TRUE(f.LacreAplicadoExit());
                f.CNPJ_EMPRESA->setFocus();
                // Each turn notes the field first and then presses Tab, so the 17 names begin with
                // CNPJ_EMPRESA and the last Tab must wrap round to it.
                for (int i = 0; i < 17; ++i) {
                    ordem << foco(f);
                    tecla(f, Qt::Key_Tab);
                }
                EXPECT_EQ(foco(f), "CNPJ_EMPRESA");
                // Back to "..." and "Salvar", each pressed by Enter.
                tecla(f, Qt::Key_Backtab);
                tecla(f, Qt::Key_Backtab);
                EXPECT_EQ(foco(f), "BitBtn2");
                tecla(f, Qt::Key_Return);
                tecla(f, Qt::Key_Tab);
                EXPECT_EQ(foco(f), "BitBtn1");
                tecla(f, Qt::Key_Return);
                return f.result();
            },
            "TFIntervecao")
        .Mensagem(Dialogs::mrOk, "Registro não encontrado")
        .Mensagem(Dialogs::mrOk, "Verifique o cabo serial")
        .Mensagem(Dialogs::mrOk, "Registro incluido com sucesso")
        .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFIntervecao");
    tecla(tela, Qt::Key_Tab);
    EXPECT_EQ(foco(tela), "BitBtn1");
    tecla(tela, Qt::Key_Return);
    // Filled in while the form was open, inside the Return above.
    EXPECT_EQ(ordem, QStringList({"CNPJ_EMPRESA", "CPF_INTERVENTOR", "NOME_INTERVENTOR", "DATA_INTERVENCAO",
                                  "NUMERO_INTERVENCAO", "MOTIVO_INTERVENCAO", "OBS", "NUMERO_BOMBA", "NUMERO_BICO",
                                  "lacreRem", "LacreAplicado", "PARECER_TECNICO", "DATA_SUBSTITUICAO",
                                  "HORA_SUBSTITUICAO", "ENCERRANTE_POSTERIOR", "BitBtn2", "BitBtn1"}));
    EXPECT_EQ(Linhas("select ID_BICO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR from MOVIMENTO_INTERVENCAO"),
              QStringList{"7|1070.5|1080.25"});
    // Alt+T from anywhere on the screen.
    mostra(tela);
    QTest::keyClick(&tela, Qt::Key_T, Qt::AltModifier);
    // Two forms and three messages make five; a count of four would mean that Alt+T didn't open
    // the form.
    EXPECT_EQ(dialogos.Mostrados().size(), 5);
}

// A marked fueling whose figures the automation changed before F3 into ones the till
// cannot sell: refused with its reason, no coupon, nothing counted for the sale (the
// screen can be opened again); the next one is sold.
TEST_P(AbastecimentosTela, MarcadoQueNaoPodeSerVendido)
{
    const QList<int> ids = Abastece({"10", "20"});
    ASSERT_EQ(ids.size(), 2);
    AbreMovimento();
    Inicia();
    TAbastecimentos tela;
    tela.show();
    Alterna(tela, 0);
    // The change comes after the mark, so the screen has to test the figures again at F3: 10 x
    // 5.899 = 58.99, not 99.99.
    Executa("update ABASTECIMENTO set VALOR_TOTAL = 99.99 where ID = ?", {ids[0]});
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString("O abastecimento %1 não pode ser vendido: Valor 99,99 não confere com "
                                                 "10,000 L x 5,899 = 58,99.")
                                             .arg(ids[0]));
        Tecla(&tela, Qt::Key_F3);
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(gQtdeAbastecimentos, 0);
    EXPECT_FALSE(gVendaAbastecimento);
    // The refusal replaces the mark but leaves status 0, as no document was issued; the other
    // fueling isn't touched.
    EXPECT_EQ(Estados(), QStringList({"0|Recusado", "0|Aguardando"}));
    // F2 on it says why, and marks nothing.
    TAbastecimentos outra;
    outra.show();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Abastecimento recusado: Valor 99,99 não confere com 10,000 L x 5,899 = 58,99.");
        Alterna(outra, 0);
    }
    EXPECT_EQ(Estados()[0], "0|Recusado");
    Alterna(outra, 1);
    Tecla(&outra, Qt::Key_F3);
    // Counts the second fueling alone: had the refused one been counted too, this would be 2.
    EXPECT_EQ(gQtdeAbastecimentos, 1);
    EXPECT_EQ(Estados(), QStringList({"0|Recusado", "1|Cupom Emitido"}));
}

// The sale screen's entry: refused while the sale holds fuelings.
TEST_P(AbastecimentosTela, ChamadaPeloCaixa)
{
    Abastece({"10"});
    AbreMovimento();
    Inicia();
    // One fueling already held by the sale is enough for a refusal. No form is scripted, only the
    // message.
    gQtdeAbastecimentos = 1;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Somente um abastecimentos podem ser selecionado");
        ChamaAbastecimentos(nullptr);
    }
    gQtdeAbastecimentos = 0;
    TDialogosRoteiro dialogos;
    // Starts at -1 so that a handler that never ran can't be mistaken for an empty list.
    int linhas = -1;
    dialogos.Form(
        [&](QDialog& Form) {
            auto& tela = static_cast<TAbastecimentos&>(Form);
            tela.Reabre();
            linhas = FDataModule->cdsAbastecimento->rowCount();
            EXPECT_EQ(tela.windowTitle(), "Abastecimetos");
            return int(QDialog::Rejected);
        },
        "TAbastecimentos");
    ChamaAbastecimentos(nullptr);
    EXPECT_EQ(linhas, 1);
    // Closing the screen closes its lists.
    EXPECT_FALSE(FDataModule->cdsAbastecimento->Ativo());
}

// TEST_P bodies run only for a suite that has been instantiated with parameters.
PDV_TESTE_NOS_BANCOS(AbastecimentosTela);

}  // namespace
