// The terminal settings screen over a seeded local database, with the virtual
// fiscal printer linked to the data module's fiscal printer component.
#include "Ambiente.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "DialogosTeste.h"
#include "PortasDoPrograma.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "TerminalTeste.h"
#include "UConfiguracao.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "ZIVoECFVirtual.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

namespace {

// Ten fields, each closed by a bar. The data bits are the sixth (7), the port the eighth (COM2)
// and the timeout the ninth (2000).
const QString kBalanca = QStringLiteral("1|2|2|0|0|7|4800|COM2|2000|2CCCCCTTTTTTDV|");
// Twenty-two fields in the same form: the third is the integration timer (8), the sixth the number
// of instalments (12), the tenth the reader port (LPT1) and the eighteenth its handshake (3). The
// closing bar matters, because the unpacking does not count a last field without one.
const QString kDiversos = QStringLiteral("1|1|8|2|1|12|1|0|1|LPT1|9600|#|50|7|2|1|0|3|2|1|1|1|");

// Gives each test an active virtual printer and at most one open screen. The printer keeps its
// state in a file of the program folder, which is erased on both sides of a test so that payment
// methods registered by one are not found by the next.
class TelaConfiguracao : public TesteTerminal {
protected:
    void SetUp() override
    {
        TesteTerminal::SetUp();
        if (HasFatalFailure())
            return;
        // Must come before Ativar, so that the printer starts without a state file from an earlier
        // run. The Script folder goes too, because some tests take the absence of Config.txt as
        // proof that nothing was exported.
        TesteAmbiente::Apaga(Estado());
        TesteAmbiente::Apaga(PastaPrograma() + "Script");
        Virtual.SetECF(FDataModule->ZIVoECF.get());
        FDataModule->ZIVoECF->SetModelo(ecfECFVirtual);
        FDataModule->ZIVoECF->SetPorta("VIRTUAL");
        FDataModule->ZIVoECF->Ativar();
    }
    void TearDown() override
    {
        // Frees a screen that the test left open. If Fechada already did so the QPointer is null
        // and the delete does nothing. It comes before the base TearDown so that the screen does
        // not outlive what the base takes down.
        delete Tela.data();
        TesteAmbiente::Apaga(Estado());
        TesteTerminal::TearDown();
    }
    // The printer's state file. Tests compare its bytes before and after an action to learn
    // whether the printer was written to.
    static QString Estado() { return PastaPrograma() + "zivoecf001.ini"; }

    // Overwrites the tracked pointer, so a test that opens a second screen has to free the first
    // one through Fechada.
    TFConfiguracao* Abre()
    {
        Tela = new TFConfiguracao;
        Tela->show();
        return Tela;
    }
    // The screen closed itself (hidden, not freed: its caller owns it); frees it.
    void Fechada()
    {
        ASSERT_FALSE(Tela.isNull());
        EXPECT_FALSE(Tela->isVisible());
        delete Tela.data();
    }
    // Ordered by ID so that the result can be compared as a list whatever order the database
    // engine would return.
    QStringList Tipos() { return Linhas("select ID, CODIGO, DESCRICAO, IMPRIME_VINCULADO, GERA_PARCELAS from ECF_TIPO_PAGAMENTO order by ID"); }
    // Turns the first four columns of the printer's list into text such as "00|TROCO|N|N". Every
    // one of those cells needs an item, because item() returns null for an unset cell and is
    // dereferenced here.
    static QStringList Formas(const TFConfiguracao& T)
    {
        QStringList r;
        for (int i = 0; i < T.cdsFormasECF->rowCount(); ++i) {
            QStringList campos;
            for (int c = 0; c < 4; ++c)
                campos << T.cdsFormasECF->item(i, c)->text();
            r << campos.join('|');
        }
        return r;
    }

    // A member and not a local of SetUp, because the link made there must last through the test;
    // members are destroyed after TearDown has run.
    TZIVoECFVirtual Virtual;
    QPointer<TFConfiguracao> Tela;
};

// Opening and confirming keeps the packed texts byte for byte; F12 confirms, writes
// what was edited, exports the configuration and closes.
TEST_P(TelaConfiguracao, ConfirmaSemMudarOsTextosEExporta)
{
    Executa(QStringLiteral("update ECF_CONFIGURACAO set CONFIGURACAO_BALANCA = '%1', PARAMETROS_DIVERSOS = '%2'")
                .arg(kBalanca, kDiversos));
    // The window colour comes from this global and not from the stored row: the combo below shows
    // clWhite, while FormActivate paints the window 166, 202, 240, the RGB value of clSkyBlue.
    gConfiguracao.CorJanelasInternas = "clSkyBlue";
    TFConfiguracao* t = Abre();
    EXPECT_EQ(t->windowTitle(), "Configurações do Caixa");
    EXPECT_EQ(t->PageControl1->count(), 5);
    EXPECT_EQ(t->PageControl1->currentIndex(), 0);
    // The packed texts hold codes and the screen shows list entries: the leading 1 of kBalanca
    // becomes Filizola and its third field, 2, becomes RTS/CTS. In kDiversos the timer's 8 becomes
    // "8 - 8000".
    EXPECT_EQ(t->cbxBalanca->currentText(), "Filizola");
    EXPECT_EQ(t->cbxDataBits->currentText(), "7");
    EXPECT_EQ(t->cbxHandShaking->currentText(), "RTS/CTS");
    EXPECT_EQ(t->cbxPortaSerial->currentText(), "COM2");
    EXPECT_EQ(t->cbxTipoConfiguracaoBalanca->currentText(), "2CCCCCTTTTTTDV");
    EXPECT_EQ(t->cbxTimerIntegracao->currentText(), "8 - 8000");
    EXPECT_EQ(t->spnQtdeParcelas->value(), 12);
    EXPECT_EQ(t->cbxPortaLeitor->currentText(), "LPT1");
    EXPECT_EQ(t->edtDataLeitor->text(), "7");
    EXPECT_EQ(t->cbxHandShakeLeitor->currentText(), "3 - hsDTR_DSR");
    EXPECT_EQ(t->cbxNotasManuais->currentText(), "1 - Sim");
    EXPECT_EQ(t->cbxPesquisaSql->currentText(), "0 - Por qualquer parte");
    EXPECT_EQ(t->cbxImpressora->currentText(), "EMULADOR NAO FISCAL");
    EXPECT_EQ(t->cbxCaixa->currentText(), "CAIXA 001");
    EXPECT_EQ(t->edtPortaECF->text(), "FILE:cupom.txt");
    EXPECT_EQ(t->cbxCorJanelas->currentText(), "clWhite");
    // Packing untouched fields must give back the stored texts exactly; otherwise a confirmation
    // without edits would alter the configuration.
    EXPECT_EQ(t->EmpacotaBalanca(), kBalanca);
    EXPECT_EQ(t->EmpacotaDiversos(), kDiversos);
    t->FormActivate();
    EXPECT_EQ(t->palette().color(QPalette::Window), QColor(166, 202, 240));
    // Visits the tabs in turn and saves configuracao-1.png to configuracao-5.png. The last tab
    // stays current, and the keys below are sent straight to their widgets.
    for (int i = 0; i < t->PageControl1->count(); ++i) {
        t->PageControl1->setCurrentIndex(i);
        t->grab().save(TesteAmbiente::PastaArtefatos() + QStringLiteral("/configuracao-%1.png").arg(i + 1));
    }

    QTest::keyClicks(t->edtMensagemCupom, "Volte sempre");
    // The key is added to the text already in the field: the stored 3 becomes 35, the value
    // expected after confirming.
    QTest::keyClicks(t->edtTimeOutECF, "5");
    EXPECT_EQ(Valor("select MENSAGEM_CUPOM from ECF_CONFIGURACAO").toString(), "");  // nothing before confirming
    QTest::keyClick(t, Qt::Key_F12);
    Fechada();
    EXPECT_EQ(Linhas("select MENSAGEM_CUPOM, TIMEOUT_ECF, CONFIGURACAO_BALANCA, PARAMETROS_DIVERSOS from ECF_CONFIGURACAO"),
              QStringList({"Volte sempre|35|" + kBalanca + "|" + kDiversos}));
    // The export holds text as a quoted literal between bars, the same notation that the load
    // records use.
    const QByteArray exportado = TesteAmbiente::LeArquivo(PastaPrograma() + "Script/Config.txt");
    EXPECT_TRUE(exportado.contains("|'Volte sempre'|")) << exportado.constData();
    EXPECT_TRUE(exportado.contains("CONFIGURACAO|"));
}

// The choices write list positions and codes; Esc leaves everything as stored.
TEST_P(TelaConfiguracao, EscolhasGravamPosicoesEEscCancela)
{
    // The whole row is kept, so a change to any column after Esc would show, not just to the two
    // fields edited here.
    const QStringList antes = Linhas("select * from ECF_CONFIGURACAO");
    TFConfiguracao* t = Abre();
    QTest::keyClicks(t->edtMensagemCupom, "Nada");
    t->cbxTimerIntegracao->setCurrentIndex(3);
    QTest::keyClick(t, Qt::Key_Escape);
    Fechada();
    EXPECT_EQ(Linhas("select * from ECF_CONFIGURACAO"), antes);
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "Script/Config.txt"));

    t = Abre();
    t->cbxTimerIntegracao->setCurrentIndex(3);
    EXPECT_EQ(t->cbxTimerIntegracao->currentText(), "3 - 3000");
    t->cbxPesquisaSql->setCurrentIndex(1);
    // Qt sends activated when the user picks an entry, not when setCurrentIndex is called, so the
    // signal is emitted by hand to run whatever the screen connected to it.
    emit t->cbxPesquisaSql->activated(1);
    t->cbxTipoTEF->setCurrentIndex(1);
    emit t->cbxTipoTEF->activated(1);  // "DEDICADO" in two characters
    t->chkMarketingAtivo->click();
    QTest::mouseClick(t->btnConfirma, Qt::LeftButton);
    Fechada();
    // Only the third packed field carries the new choice, timer position 3. The last packed field
    // closes with its own bar and Linhas adds one between columns, hence the double bar before 1,
    // DE and S.
    EXPECT_EQ(Linhas("select PARAMETROS_DIVERSOS, PESQUISA_PARTE, TIPO_TEF, MARKETING_ATIVO from ECF_CONFIGURACAO"),
              QStringList({"0|0|3|0|0|1|0|0|0|COM1|9600||0|8|0|0|0|0|0|0|0|0||1|DE|S"}));

    // Reopening shows the way back: the stored DE selects DEDICADO again and the stored 1 selects
    // the search by the first part.
    t = Abre();
    EXPECT_EQ(t->cbxTipoTEF->currentText(), "DEDICADO");
    EXPECT_EQ(t->cbxPesquisaSql->currentText(), "1 - Pela primeira parte");
}

// The grid shows the positions of the configured resolution; an edit is stored on confirming.
TEST_P(TelaConfiguracao, PosicoesDaResolucao)
{
    // The starter data's 1366x768 (ID 4) among the resolutions offered.
    const QStringList colunas = {"ID", "ID_ECF_RESOLUCAO", "NOME", "ALTURA", "LARGURA", "TOPO", "ESQUERDA", "TAMANHO_FONTE", "TEXTO"};
    // Components 10 and 12 belong to resolution 1, the configured one, and 11 to resolution 4, so
    // the grid opens with two rows and later shows one.
    Insere("ECF_POSICAO_COMPONENTES", colunas, {10, 1, "editCodigo", 25, 200, 100, 10, 12, "Código"});
    Insere("ECF_POSICAO_COMPONENTES", colunas, {11, 4, "editCodigo", 20, 150, 80, 8, 10, "Código"});
    Insere("ECF_POSICAO_COMPONENTES", colunas, {12, 1, "labelTotal", 40, 300, 500, 10, 20, "TOTAL"});
    TFConfiguracao* t = Abre();
    EXPECT_EQ(t->cbxResolucao->currentText(), "1024x768");
    // Column numbers are looked up in cdsPosicao but used on dsPosicao, so the two models must
    // keep the same column order.
    QAbstractItemModel* grade = t->dsPosicao;
    ASSERT_EQ(grade->rowCount(), 2);
    const int nome = t->cdsPosicao->fieldIndex("NOME");
    const int topo = t->cdsPosicao->fieldIndex("TOPO");
    EXPECT_EQ(grade->headerData(nome, Qt::Horizontal).toString(), "Nome Componente");
    EXPECT_EQ(grade->index(1, nome).data().toString(), "labelTotal");
    // Row 1 is labelTotal, ID 12. The new value 480 has to outlast the change of resolution below,
    // which takes this row out of the grid.
    ASSERT_TRUE(grade->setData(grade->index(1, topo), 480));

    QStringList oferecidas;
    for (int i = 0; i < t->cbxResolucao->count(); ++i)
        oferecidas << t->cbxResolucao->itemText(i);
    EXPECT_EQ(oferecidas, QStringList({"1024x768", "1280x800", "1280x1024", "1366x768", "1440x900", "1600x900",
                                       "1920x1080"}));
    // List position 3 is 1366x768, whose ID is 4. The signal is emitted separately because setting
    // the index does not send it.
    t->cbxResolucao->setCurrentIndex(3);
    emit t->cbxResolucao->activated(3);
    ASSERT_EQ(grade->rowCount(), 1);
    EXPECT_EQ(grade->index(0, topo).data().toInt(), 80);

    QTest::keyClick(t, Qt::Key_F12);
    // The edit made under resolution 1 is stored even though resolution 4 was showing at
    // confirmation; components 10 and 11 keep their positions.
    EXPECT_EQ(Linhas("select ID, TOPO from ECF_POSICAO_COMPONENTES order by ID"), QStringList({"10|100", "11|80", "12|480"}));
    EXPECT_EQ(Valor("select ID_ECF_RESOLUCAO from ECF_CONFIGURACAO").toInt(), 4);
}

// A file port of the printer, the scale or the serial reader reaches only a print-output
// file of the program folder: one of the program's own files (or one outside the folder)
// is named with the reason, the field's tab comes up and nothing is stored; a device
// port is any the shop has.
TEST_P(TelaConfiguracao, PortaDeArquivoSoDeImpressao)
{
    // The file exists with known content, so the comparison at the end can show that the refused
    // port did not write into it.
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Bprivada.txt", "0123ABCD\r\n");
    const QString antes = Linhas("select PORTA_ECF, CONFIGURACAO_BALANCA, PARAMETROS_DIVERSOS from ECF_CONFIGURACAO").join("");
    TFConfiguracao* t = Abre();
    // Each case pairs a different field with a different reason: a file that belongs to the
    // program, an extension that is not a print output, and a path outside the program folder.
    const struct {
        QWidget* Campo;
        const char* Porta;
        const char* Mensagem;
    } casos[] = {
        {t->edtPortaECF, "FILE:Bprivada.txt", "Porta FILE:Bprivada.txt recusada: Bprivada.txt é um arquivo do programa."},
        {t->cbxPortaSerial, "FILE:Conexao.ini",
         "Porta FILE:Conexao.ini recusada: não é um arquivo de impressão (nome .txt, .prn ou sem extensão)."},
        {t->cbxPortaLeitor, "FILE:/tmp/leitor.txt",
         "Porta FILE:/tmp/leitor.txt recusada: o arquivo deve estar na pasta do programa (nome relativo, sem ..)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Porta);
        // All three ports return to accepted values on each pass, so the refusal can come only
        // from the field under test.
        t->edtPortaECF->setText("FILE:cupom.txt");
        t->cbxPortaSerial->setCurrentText("COM2");
        t->cbxPortaLeitor->setCurrentText("/dev/ttyUSB0");
        // The cast in the other branch is unchecked, so a field in the table must be either a line
        // edit or a combo box.
        if (auto* e = qobject_cast<QLineEdit*>(c.Campo))
            e->setText(c.Porta);
        else
            static_cast<QComboBox*>(c.Campo)->setCurrentText(c.Porta);
        // Leaves the last tab in front, so that for a field on another tab the check below proves
        // that the screen switched to it.
        t->PageControl1->setCurrentIndex(t->PageControl1->count() - 1);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8(c.Mensagem) +
                                             " Uma porta de arquivo é um arquivo de impressão da pasta do programa.");
        QTest::keyClick(t, Qt::Key_F12);
        EXPECT_TRUE(t->isVisible());
        EXPECT_TRUE(t->PageControl1->currentWidget()->isAncestorOf(c.Campo));
    }
    // One check after all the cases suffices: had any refused confirmation been stored, the row
    // would differ from the text taken before the screen opened.
    EXPECT_EQ(Linhas("select PORTA_ECF, CONFIGURACAO_BALANCA, PARAMETROS_DIVERSOS from ECF_CONFIGURACAO").join(""), antes);
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + "Bprivada.txt"), "0123ABCD\r\n");
    TesteAmbiente::Apaga(PastaPrograma() + "Bprivada.txt");
}

// Every form of a name that reaches the program's own files or folders is refused in
// each port field, and nothing is stored.
TEST_P(TelaConfiguracao, PortaEmQualquerFormaNuncaNumArquivoDoPrograma)
{
    // Maps the prepared files to their contents. The same map is read again after all the
    // attempts, so a file that a refused port had changed would make the two differ.
    const QMap<QString, QByteArray> arquivos = CriaArquivosDasPortas();
    const QString antes = Linhas("select PORTA_ECF, CONFIGURACAO_BALANCA, PARAMETROS_DIVERSOS from ECF_CONFIGURACAO").join("");
    TFConfiguracao* t = Abre();
    // Tries each port spelling in the printer, scale and reader fields in turn, all on one screen,
    // which therefore has to survive every refusal.
    for (const TPortaDoPrograma& p : PortasDoPrograma())
        for (QWidget* campo : std::initializer_list<QWidget*>{t->edtPortaECF, t->cbxPortaSerial, t->cbxPortaLeitor}) {
            // Names the port and the field, since a failure inside the nested loops would not
            // otherwise tell which pair caused it.
            SCOPED_TRACE(p.Porta.toStdString() + " " + campo->objectName().toStdString());
            t->edtPortaECF->setText("FILE:cupom.txt");
            t->cbxPortaSerial->setCurrentText("COM2");
            t->cbxPortaLeitor->setCurrentText("/dev/ttyUSB0");
            if (auto* e = qobject_cast<QLineEdit*>(campo))
                e->setText(p.Porta);
            else
                static_cast<QComboBox*>(campo)->setCurrentText(p.Porta);
            TDialogosRoteiro dialogos;
            // No text is given here because the reason varies with the spelling; the check below
            // compares just the fixed beginning, up to "recusada: ".
            dialogos.Mensagem(Dialogs::mrOk);
            QTest::keyClick(t, Qt::Key_F12);
            // Stops the test when no message came, because the next check reads the first entry of
            // the list.
            ASSERT_EQ(dialogos.Mostrados().size(), 1);
            EXPECT_TRUE(dialogos.Mostrados()[0].Texto.startsWith("Porta " + p.Porta + " recusada: "))
                << dialogos.Mostrados()[0].Texto.toStdString();
            EXPECT_TRUE(t->isVisible());
        }
    EXPECT_EQ(Linhas("select PORTA_ECF, CONFIGURACAO_BALANCA, PARAMETROS_DIVERSOS from ECF_CONFIGURACAO").join(""), antes);
    EXPECT_EQ(ArquivosDasPortasAgora(arquivos), arquivos);
    ApagaArquivosDasPortas(arquivos);
}

// A row the database refuses: the error is shown and the screen stays open.
TEST_P(TelaConfiguracao, ErroDoBancoDeixaATelaAberta)
{
    TFConfiguracao* t = Abre();
    QTest::keyClicks(t->edtMensagemCupom, QString(300, u'x'));  // the column holds 250
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk);
    QTest::mouseClick(t->btnConfirma, Qt::LeftButton);
    // Checked before t is used again: had the screen been freed, t would dangle while the QPointer
    // would be null.
    ASSERT_FALSE(Tela.isNull());
    EXPECT_TRUE(t->isVisible());
    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloErro);
    EXPECT_EQ(Valor("select MENSAGEM_CUPOM from ECF_CONFIGURACAO").toString(), "");
    // A refused row must not be exported either, or the file would describe a configuration that
    // the database does not hold.
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "Script/Config.txt"));
}

// Covers both outcomes on one screen: the load is refused while ECF_TOTAL_TIPO_PGTO has a row and
// accepted once it is empty. The second half also shows that loading and saving are separate
// steps.
TEST_P(TelaConfiguracao, CarregaFormasDoECF)
{
    // Refused while payments are stored.
    Executa("insert into ECF_TOTAL_TIPO_PGTO (ID) values (1)");
    const QStringList antes = Tipos();
    TFConfiguracao* t = Abre();
    {
        // The block ends the dialog script together with the refused attempt, so the later clicks
        // run without it.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        QTest::mouseClick(t->btnCarregaFormas, Qt::LeftButton);
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloInformacao);
        EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icInformacao);
        EXPECT_EQ(dialogos.Mostrados()[0].Texto,
                  "Já foram efetuadas vendas com as formas de pagamento cadastradas no sistema\n\n"
                  "OU ocorreu algum erro ao tentar efetuar a operação.");
    }
    // A refused load must leave no pending edits in the model, or a later save would write them.
    EXPECT_FALSE(t->cdsTipoPagamento->isDirty());

    // Empty: the printer's methods replace the payment types once they are saved.
    Executa("delete from ECF_TOTAL_TIPO_PGTO");
    // This click changes the model alone: the table still holds the old types until
    // btnSalvaAlteracoes is clicked.
    QTest::mouseClick(t->btnCarregaFormas, Qt::LeftButton);
    EXPECT_EQ(Tipos(), antes);
    QTest::mouseClick(t->btnSalvaAlteracoes, Qt::LeftButton);
    // The rows are numbered again from 1 and take the two methods that the virtual printer starts
    // with.
    EXPECT_EQ(Tipos(), QStringList({"1|00|TROCO|N|N", "2|01|DINHEIRO|N|N"}));
    EXPECT_EQ(t->cdsTipoPagamento->rowCount(), 2);
    EXPECT_FALSE(t->cdsTipoPagamento->isDirty());
    EXPECT_EQ(t->cdsTipoPagamento->headerData(t->cdsTipoPagamento->fieldIndex("GERA_PARCELAS"), Qt::Horizontal).toString(),
              "Parcelas");
}

// Methods are matched by description and not by code. DINHEIRO is stored as 05 but is 01 on the
// printer, so the table takes 01. CARTAO is unknown to the printer, which receives it under the
// next index, 02, while the table keeps 03.
TEST_P(TelaConfiguracao, SincronizaFormasComOECF)
{
    Executa("delete from ECF_TIPO_PAGAMENTO");
    Insere("ECF_TIPO_PAGAMENTO", {"ID", "CODIGO", "DESCRICAO", "IMPRIME_VINCULADO", "GERA_PARCELAS"}, {1, "05", "DINHEIRO", "N", "N"});
    Insere("ECF_TIPO_PAGAMENTO", {"ID", "CODIGO", "DESCRICAO", "IMPRIME_VINCULADO", "GERA_PARCELAS"}, {2, "03", "CARTAO", "S", "N"});
    TFConfiguracao* t = Abre();
    QTest::mouseClick(t->btnFormasECF, Qt::LeftButton);
    EXPECT_EQ(Formas(*t), QStringList({"00|TROCO|N|N", "01|DINHEIRO|N|N"}));

    // Taken before the question is answered: answering No must leave the printer's file identical,
    // and answering Yes must change it.
    const QByteArray estado = TesteAmbiente::LeArquivo(Estado());
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, "Esta operação grava formas de pagamento no ECF e não é possível reverter este "
                                         "processo. Deseja Continuar?");
        QTest::mouseClick(t->btnSincroniza, Qt::LeftButton);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloPergunta);
    }
    EXPECT_EQ(TesteAmbiente::LeArquivo(Estado()), estado);
    EXPECT_EQ(Tipos(), QStringList({"1|05|DINHEIRO|N|N", "2|03|CARTAO|S|N"}));

    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes);
        QTest::mouseClick(t->btnSincroniza, Qt::LeftButton);
    }
    EXPECT_EQ(Tipos(), QStringList({"1|01|DINHEIRO|N|N", "2|03|CARTAO|S|N"}));
    const TZIVoECFFormaPagamento* cartao = FDataModule->ZIVoECF->AchaFPGIndice("02");
    // Fatal on purpose, because the next lines dereference the pointer.
    ASSERT_NE(cartao, nullptr);
    EXPECT_EQ(cartao->Descricao(), "CARTAO");
    EXPECT_TRUE(cartao->PermiteVinculado());
    EXPECT_NE(TesteAmbiente::LeArquivo(Estado()), estado);
    // The list is filled again by the synchronisation itself, without another click on
    // btnFormasECF, and now includes CARTAO.
    EXPECT_EQ(Formas(*t), QStringList({"00|TROCO|N|N", "01|DINHEIRO|N|S", "02|CARTAO|S|N"}));
}

PDV_TESTE_NOS_BANCOS(TelaConfiguracao);

}  // namespace
