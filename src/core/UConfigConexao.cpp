/*
 * Lets the user edit, test and save two database connections, local and Balcão, on two tabs with
 * the same controls. The constructor builds both tabs, then fills them from the ini file and the
 * parameter files. A Balcao flag runs through the handlers, and Aba turns it into the widgets of
 * one tab. A test changes only an in-memory copy of the parameters; the files are written on
 * confirmation, which a test that opened must first enable. The test and confirm actions run
 * through Executa, so their exceptions end as a message and the dialog stays open.
 */
#include "UConfigConexao.h"

#include "Aplicacao.h"
#include "BancoDados.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Globais.h"
#include "ParametrosConexao.h"
#include "UDataModule.h"
#include "EntradaQt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlError>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

using namespace ParametrosConexao;

namespace {
const QString kFalhaConexao = QStringLiteral("Falha na Conexão!");

// A line break in a server or path would add lines to the parameter file.
bool TemQuebra(const QLineEdit* Edit)
{
    return Edit->text().contains(u'\r') || Edit->text().contains(u'\n');
}

// Draws the logo at run time, so no image file is needed. The pixmap starts uninitialised and must
// be filled before painting. The rectangle is pulled in by one pixel a side, 150x56 to 148x54,
// which leaves its antialiased edge room inside the pixmap.
QPixmap Logo(const QString& Texto, const QColor& Cor)
{
    QPixmap p(150, 56);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(Cor);
    pintor.setPen(Qt::NoPen);
    pintor.drawRoundedRect(p.rect().adjusted(1, 1, -1, -1), 8, 8);
    QFont f = pintor.font();
    f.setPointSize(15);
    f.setBold(true);
    pintor.setFont(f);
    pintor.setPen(Qt::white);
    pintor.drawText(p.rect(), Qt::AlignCenter, Texto);
    return p;
}

// The "HostName=" (MySQL) and "Database=" lines for a server and a path.
void SubstituiLinhas(TArquivoParametros& Arquivo, BancoDados::TipoBanco Tipo, const QString& Servidor,
                     const QString& Caminho, bool Contem)
{
    // MySQL keeps server and path in two lines. Firebird carries both in the single "Database="
    // value, so its branch leaves "HostName=" alone; LeConexao does the matching split when it
    // reads.
    if (Tipo == BancoDados::bdMySQL) {
        Arquivo.Substitui(QStringLiteral("HostName="), Servidor, Contem);
        Arquivo.Substitui(QStringLiteral("Database="), Caminho, Contem);
    } else {
        Arquivo.Substitui(QStringLiteral("Database="), DatabaseFirebird(Servidor, Caminho), Contem);
    }
}

// The kind chosen in a combo (its items are the two kinds).
BancoDados::TipoBanco TipoDoCombo(const QComboBox* Combo)
{
    // The result of TipoPorNome is ignored, so tipo needs a defined starting value for a combo
    // text that names no kind.
    BancoDados::TipoBanco tipo = BancoDados::bdMySQL;
    BancoDados::TipoPorNome(Combo->currentText(), tipo);
    return tipo;
}
}  // namespace

// Each button's id is its position in Itens, which is what ItemIndex returns and SetItemIndex
// looks up. The grid fills row by row: with 2 columns, item 1 goes to row 0, column 1, and an item
// 2 would go to row 1, column 0. Colunas must be at least 1 when there are items.
TRadioGroup::TRadioGroup(const QString& Titulo, const QStringList& Itens, int Colunas, QWidget* Parent)
    : QGroupBox(Titulo, Parent), FGrupo(new QButtonGroup(this))
{
    auto* grade = new QGridLayout(this);
    for (int i = 0; i < Itens.size(); ++i) {
        auto* botao = new QRadioButton(Itens[i], this);
        FGrupo->addButton(botao, i);
        grade->addWidget(botao, i / Colunas, i % Colunas);
    }
    // idClicked comes from a click, not from setChecked, so SetItemIndex changes the choice
    // without emitting Click.
    Liga(FGrupo, &QButtonGroup::idClicked, this, [this](int) { emit Click(); });
}

// Gives -1 while no button is checked.
int TRadioGroup::ItemIndex() const { return FGrupo->checkedId(); }

void TRadioGroup::SetItemIndex(int Indice)
{
    // An index without a button yields null here and leaves the present choice as it is.
    if (QAbstractButton* b = FGrupo->button(Indice))
        b->setChecked(true);
}

TFConfigConexao::TFConfigConexao(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FConfigConexao"));
    setWindowTitle(QStringLiteral("Configuração de Conexão  ao Banco de Dados"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    tabLocal = CriaAba(false, cbxBanco, rdgTpConexaoLocal, edtServidorLocal, edtCaminhoLocal, botaoProcuraLocal, botaoTestaLocal,
                       imgFirebird, imgMySQL);
    tabBalcao = CriaAba(true, cbxBancoBalcao, rdgTpConexaoBalcao, edtServidorBalcao, edtCaminhoBalcao, botaoProcuraBalcao,
                        botaoTestarBalcao, imgFireBirdBalcao, imgMySQLBalcao);
    PageControl1->addTab(tabLocal, QStringLiteral("Conexão local"));
    PageControl1->addTab(tabBalcao, QStringLiteral("Conexão Balcão"));
    PageControl1->setCurrentWidget(tabLocal);
    // The server edit is enabled only by a click in this group, so with the group disabled the
    // local server shows the value read from the file and cannot be typed over.
    rdgTpConexaoLocal->setEnabled(false);

    botaoConfirma = new QPushButton(QStringLiteral("&Confirma (F12)"), this);
    // Stays off until Testa opens a connection from either tab; the F12 shortcut below follows the
    // same state.
    botaoConfirma->setEnabled(false);
    botaoCancela = new QPushButton(QStringLiteral("Ca&ncela (ESC)"), this);
    // Must come after all the buttons exist, those made by CriaAba included. A push button with
    // autoDefault on takes Enter as a click; with it off the key reaches keyPressEvent, which
    // moves the focus on.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    Liga(botaoConfirma, &QPushButton::clicked, this, [this] { Executa(&TFConfigConexao::botaoConfirmaClick); });
    Liga(botaoCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    Liga(f12, &QShortcut::activated, this, [this] {
        if (botaoConfirma->isEnabled())
            botaoConfirma->click();
    });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(botaoConfirma);
    botoes->addWidget(botaoCancela);
    lblFalha = new QLabel(this);
    lblFalha->setObjectName(QStringLiteral("lblFalha"));
    lblFalha->setWordWrap(true);
    lblFalha->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFalha->setStyleSheet(QStringLiteral("color: #B00020;"));
    lblFalha->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFalha);
    layout->addWidget(PageControl1);
    layout->addLayout(botoes);
    // Ties the dialog to its size hint, so it grows and shrinks by itself when MostraFalha shows
    // or hides lblFalha.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tabs must be built by now, since LeConexao writes into their widgets.
    const TConexaoIni ini = LeIni();
    LeConexao(false, ini.BD);
    LeConexao(true, ini.BDBalcao);
}

TFConfigConexao::~TFConfigConexao()
{
    // The global pointer is cleared only when it refers to this dialog, so destroying another
    // instance does not wipe it.
    if (FConfigConexao == this)
        FConfigConexao = nullptr;
}

// Builds one tab and hands its controls back through the reference parameters, which are the
// dialog's own members. They are therefore set before the final MostraLogo call and before a
// signal can run a handler that reads them through Aba.
QWidget* TFConfigConexao::CriaAba(bool Balcao, QComboBox*& banco, TRadioGroup*& tipo, QLineEdit*& servidor, QLineEdit*& caminho,
                                  QToolButton*& procura, QPushButton*& testa, QLabel*& logoFirebird, QLabel*& logoMySQL)
{
    auto* aba = new QWidget(this);
    banco = new QComboBox(aba);
    // These texts must equal what BancoDados::NomeDoTipo returns: LeConexao selects by findText,
    // and a mismatch gives -1, which leaves the combo with no selection. MostraLogo also compares
    // with "FIREBIRD" literally.
    banco->addItems({QStringLiteral("MYSQL"), QStringLiteral("FIREBIRD")});
    banco->setCurrentIndex(0);
    tipo = new TRadioGroup(QStringLiteral("Tipo de Coexão"), {QStringLiteral("Local"), QStringLiteral("Remota")}, 2, aba);
    tipo->SetItemIndex(0);
    servidor = new QLineEdit(QStringLiteral("localhost"), aba);
    servidor->setEnabled(false);
    caminho = new QLineEdit(aba);
    procura = new QToolButton(aba);
    procura->setText(QStringLiteral("..."));
    testa = new QPushButton(QStringLiteral("Testar Conexão"), aba);
    logoFirebird = new QLabel(aba);
    logoFirebird->setPixmap(Logo(QStringLiteral("Firebird"), QColor(0xC0, 0x39, 0x2B)));
    logoMySQL = new QLabel(aba);
    logoMySQL->setPixmap(Logo(QStringLiteral("MySQL"), QColor(0x00, 0x61, 0x8A)));

    auto* grade = new QGridLayout(aba);
    grade->addWidget(new QLabel(QStringLiteral("Banco de Dados"), aba), 0, 0);
    grade->addWidget(banco, 1, 0);
    // Both logos share one grid cell; MostraLogo keeps just one of them visible.
    grade->addWidget(logoFirebird, 0, 1, 2, 1, Qt::AlignRight);
    grade->addWidget(logoMySQL, 0, 1, 2, 1, Qt::AlignRight);
    grade->addWidget(tipo, 2, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Nome ou IP do Servidor"), aba), 3, 0, 1, 2);
    grade->addWidget(servidor, 4, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Base de dados"), aba), 5, 0, 1, 2);
    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(caminho);
    linhaCaminho->addWidget(procura);
    grade->addLayout(linhaCaminho, 6, 0, 1, 2);
    grade->addWidget(testa, 7, 0, 1, 2, Qt::AlignRight);
    caminho->setMinimumWidth(380);

    Liga(testa, &QPushButton::clicked, this, [this, Balcao] {
        Executa(Balcao ? &TFConfigConexao::botaoTestarBalcaoClick : &TFConfigConexao::botaoTestaLocalClick);
    });
    Liga(banco, &QComboBox::currentIndexChanged, this, [this, Balcao] { MostraLogo(Balcao); });
    Liga(tipo, &TRadioGroup::Click, this, [this, Balcao] { TipoConexaoClick(Balcao); });
    Liga(procura, &QToolButton::clicked, this, [this, Balcao] { Procura(Balcao); });
    MostraLogo(Balcao);
    return aba;
}

// Gathers the widgets of one tab at the moment of the call. The pointers are plain copies of the
// members, so the result owns nothing and is cheap to build in each handler.
TFConfigConexao::TAba TFConfigConexao::Aba(bool Balcao) const
{
    if (Balcao)
        return {true, cbxBancoBalcao, rdgTpConexaoBalcao, edtServidorBalcao, edtCaminhoBalcao, imgFireBirdBalcao, imgMySQLBalcao};
    return {false, cbxBanco, rdgTpConexaoLocal, edtServidorLocal, edtCaminhoLocal, imgFirebird, imgMySQL};
}

// Fills a tab from the parameter file of the given kind. The Balcão connection is optional: when
// its kind is not recognised, the tab keeps the values from CriaAba, which are MYSQL, "localhost"
// and an empty path.
void TFConfigConexao::LeConexao(bool Balcao, const QString& Tipo)
{
    BancoDados::TipoBanco tipo = BancoDados::bdFirebird;
    if (!BancoDados::TipoPorNome(Tipo, tipo)) {
        if (Balcao)
            return;
        // No kind: no parameter file is named.
        TArquivoParametros::Carrega(QString());
    }
    const TAba aba = Aba(Balcao);
    const TArquivoParametros arquivo = TArquivoParametros::Carrega(ArquivoParametros(tipo, Balcao));
    const QString database = arquivo.Ultimo(QStringLiteral("Database="));
    QString servidor, caminho;
    // The edits show server and path apart for both kinds, so the joined Firebird value is split
    // here, while MySQL supplies each from its own line.
    if (tipo == BancoDados::bdFirebird) {
        ServidorECaminho(database, servidor, caminho);
    } else {
        servidor = arquivo.Ultimo(QStringLiteral("HostName="));
        caminho = database;
    }
    aba.Banco->setCurrentIndex(aba.Banco->findText(BancoDados::NomeDoTipo(tipo)));
    aba.Servidor->setText(servidor);
    aba.Caminho->setText(caminho);
    MostraLogo(Balcao);
}

void TFConfigConexao::MostraLogo(bool Balcao)
{
    const TAba aba = Aba(Balcao);
    if (!aba.Banco)
        return;
    // Any text other than "FIREBIRD", an empty one included, shows the MySQL logo.
    const bool firebird = aba.Banco->currentText() == QLatin1String("FIREBIRD");
    aba.LogoFirebird->setVisible(firebird);
    aba.LogoMySQL->setVisible(!firebird);
}

// Index 1 is "Remota" and opens the server edit for typing. Going back to index 0, "Local",
// disables it and replaces its text with "localhost", so a remote name typed or loaded earlier is
// lost.
void TFConfigConexao::TipoConexaoClick(bool Balcao)
{
    const TAba aba = Aba(Balcao);
    const bool remota = aba.Tipo->ItemIndex() == 1;
    aba.Servidor->setEnabled(remota);
    if (!remota)
        aba.Servidor->setText(QStringLiteral("localhost"));
}

// Starts the file dialog from the path now in the edit, and a cancelled dialog leaves that path
// untouched. Qt returns paths with "/", so on Windows "C:/dados/loja.fdb" is stored as
// "C:\dados\loja.fdb".
void TFConfigConexao::Procura(bool Balcao)
{
    const TAba aba = Aba(Balcao);
    QFileDialog dialogo(this, QString(), aba.Caminho->text());
    dialogo.setNameFilter(QStringLiteral("Fdb (*.FDB)"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    if (Dialogs::Executa(dialogo) == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        aba.Caminho->setText(QDir::toNativeSeparators(dialogo.selectedFiles().first()));
}

// Tries the values in the edits on the program's own named connection, not on a separate one. That
// connection is closed first, so it stays closed if a later step raises; after a success it is
// left open with the tested values, although nothing has been saved.
void TFConfigConexao::Testa(bool Balcao)
{
    const TAba aba = Aba(Balcao);
    const QString nome = Balcao ? TFDataModule::NomeConexaoBalcao : TFDataModule::NomeConexao;
    Conexao(nome).close();
    const BancoDados::TipoBanco tipo = TipoDoCombo(aba.Banco);
    TArquivoParametros arquivo = TArquivoParametros::Carrega(ArquivoParametros(tipo, Balcao));
    if (TemQuebra(aba.Servidor) || TemQuebra(aba.Caminho))
        throw Exception(kFalhaConexao);
    // Only the list handed to the connection changes; the file stays as it is.
    SubstituiLinhas(arquivo, tipo, aba.Servidor->text(), aba.Caminho->text(), Balcao);
    QSqlDatabase db = ConfiguraConexao(nome, tipo, arquivo.Linhas());
    if (!db.open()) {
        const QString causa = db.lastError().text();
        qWarning().noquote() << (Balcao ? "Teste da conexão do Balcão:" : "Teste da conexão local:") << causa;
        // The label is set before the throw because the exception leaves the method. It keeps the
        // cause readable and selectable after the message box is closed.
        MostraFalha(causa);
        throw Exception(kFalhaConexao + u'\n' + causa);
    }
    MostraFalha(QString());
    botaoConfirma->setEnabled(true);
    Dialogs::Informacao(QStringLiteral("Conexão realizada com sucesso!"));
}

// An empty cause clears and hides the label, which is how a successful test removes the reason of
// an earlier failure.
void TFConfigConexao::MostraFalha(const QString& Causa)
{
    lblFalha->setText(Causa.isEmpty() ? QString() : QStringLiteral("A conexão não abriu: ") + Causa);
    lblFalha->setVisible(!Causa.isEmpty());
}

void TFConfigConexao::botaoTestaLocalClick() { Testa(false); }

void TFConfigConexao::botaoTestarBalcaoClick() { Testa(true); }

void TFConfigConexao::botaoConfirmaClick()
{
    // The local server and path must be given; no edit may hold a line break.
    struct TCampo {
        QLineEdit* Edit;
        bool Obrigatorio;
        const char* Aviso;
    };
    const TCampo campos[] = {
        {edtServidorLocal, true, "Informe o Nome ou IP do Servidor!"},
        {edtCaminhoLocal, true, "Informe o caminho do banco de dados!"},
        {edtServidorBalcao, false, "Informe o Nome ou IP do Servidor!"},
        {edtCaminhoBalcao, false, "Informe o caminho do banco de dados!"},
    };
    // Stops at the first field that fails and saves nothing. Text of blanks only counts as missing
    // in the local fields; the Balcão fields may be empty and fail only on a line break, with the
    // same message.
    for (const TCampo& c : campos) {
        if ((c.Obrigatorio && c.Edit->text().trimmed().isEmpty()) || TemQuebra(c.Edit)) {
            Dialogs::Mensagem(QString::fromUtf8(c.Aviso), Dialogs::TituloInformacao, Dialogs::icAviso);
            // The tab is brought forward before the focus is set, as the field may be on the page
            // that is hidden.
            PageControl1->setCurrentWidget(c.Edit == edtServidorLocal || c.Edit == edtCaminhoLocal ? tabLocal : tabBalcao);
            c.Edit->setFocus();
            return;
        }
    }
    // Both files are read and changed before either is written.
    const BancoDados::TipoBanco tipoLocal = TipoDoCombo(cbxBanco);
    const BancoDados::TipoBanco tipoBalcao = TipoDoCombo(cbxBancoBalcao);
    TArquivoParametros local = TArquivoParametros::Carrega(ArquivoParametros(tipoLocal, false));
    TArquivoParametros balcao = TArquivoParametros::Carrega(ArquivoParametros(tipoBalcao, true));
    SubstituiLinhas(local, tipoLocal, edtServidorLocal->text(), edtCaminhoLocal->text(), false);
    SubstituiLinhas(balcao, tipoBalcao, edtServidorBalcao->text(), edtCaminhoBalcao->text(), false);
    // The kinds go to the settings last, once both parameter files are written. If a write raises,
    // GravaTipos and accept are not reached, so the recorded kinds stay as they were and the
    // dialog remains open.
    local.Grava(ArquivoParametros(tipoLocal, false));
    balcao.Grava(ArquivoParametros(tipoBalcao, true));
    GravaTipos(cbxBanco->currentText(), cbxBancoBalcao->currentText());
    accept();
}

// The try block covers the whole body because an exception must not travel through Qt's event
// dispatch. Other keys go on to QDialog, which closes the dialog as rejected on Escape.
void TFConfigConexao::keyPressEvent(QKeyEvent* Evento)
try {
    // Enter moves to the next control.
    if (Evento->key() == Qt::Key_Return || Evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// Runs a button's action and reports whatever it throws, so that no exception escapes from a slot
// into Qt. Actions can therefore simply throw to stop, as Testa does.
void TFConfigConexao::Executa(void (TFConfigConexao::*Acao)())
{
    try {
        (this->*Acao)();
    } catch (...) {
        TAplicacao::MostraExcecao(std::current_exception());
    }
}
