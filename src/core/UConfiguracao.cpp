/*
 * Edits the till's configuration row, the component positions of each resolution and the payment
 * types. Controls bound to a column write each edit into the model through GravaCampo, while the
 * scale and most miscellaneous settings are unpacked from two "|" separated columns by FormShow
 * and packed again on confirmation. Edits wait in the models until Aplica submits them in a
 * transaction. Payment types follow their own path: their tab's buttons load them from the fiscal
 * printer, store them or program them into it, apart from the confirmation. The data module must
 * be connected before the dialog is created.
 */
#include "UConfiguracao.h"

#include "Aplicacao.h"
#include "ArquivosDoPrograma.h"

#include "Biblioteca.h"
#include "ConfiguracaoController.h"
#include "ConfiguracaoVO.h"
#include "Cores.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ResolucaoController.h"
#include "Textos.h"
#include "TotalTipoPagamentoController.h"
#include "UConfigConexao.h"
#include "UDataModule.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <memory>

namespace {

// In this list and the two below, the position of an item is what gets stored, not its text.
// Reordering the items would change the meaning of configurations already saved.
const QStringList kSimNao = {QStringLiteral("0 - NÃO"), QStringLiteral("1 - SIM")};
const QStringList kSimNaoMinusculas = {QStringLiteral("0 - Não"), QStringLiteral("1 - Sim")};
const QStringList kAtivo = {QStringLiteral("0 - Inativo"), QStringLiteral("1 - Ativo")};

// The printer's payment-method table.
enum { fpCodigo, fpDescricao, fpVinculado, fpSincronizado };

// The control is made without a parent; the layout that later receives it hands it to the tab's
// widget, which then owns it. The same holds for Edicao and Botao.
QComboBox* Lista(const char* Nome, const QStringList& Itens, bool Editavel = false)
{
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(Nome));
    c->setEditable(Editavel);
    c->addItems(Itens);
    return c;
}

QLineEdit* Edicao(const char* Nome)
{
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(Nome));
    return e;
}

QPushButton* Botao(const QString& Texto, const char* Nome)
{
    auto* b = new QPushButton(Texto);
    b->setObjectName(QLatin1String(Nome));
    return b;
}

// The view does not own its model. The models are children of the dialog, so they live as long as
// the grids do.
QTableView* Grade(const char* Nome, QAbstractItemModel* Modelo)
{
    auto* g = new QTableView;
    g->setObjectName(QLatin1String(Nome));
    g->setModel(Modelo);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Reads every row of the model's table; false when the table cannot be read.
bool Le(QSqlTableModel* Modelo)
{
    // With drivers that cannot report the size of a result, select loads only a first block of
    // rows. The loop below fetches the rest, so that rowCount and the searches over the rows cover
    // the whole table.
    if (!Modelo->select())
        return false;
    while (Modelo->canFetchMore())
        Modelo->fetchMore();
    return true;
}

// The table in the model, edits kept until applied.
void Abre(QSqlTableModel* Modelo, const char* Tabela, const char* Ordem)
{
    Modelo->setTable(QLatin1String(Tabela));
    Modelo->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // fieldIndex needs the fields that setTable has just loaded, and setSort only notes the order
    // for the next select. Both therefore stand between setTable and Le. Without Ordem the rows
    // come as the database returns them.
    if (Ordem)
        Modelo->setSort(Modelo->fieldIndex(QLatin1String(Ordem)), Qt::AscendingOrder);
    if (!Le(Modelo))
        throw Exception(Modelo->lastError().text());
}

// Applies the model's pending changes in one transaction. On failure nothing is
// stored, the model shows the table as stored and the error is raised.
void Aplica(QSqlTableModel* Modelo)
{
    // An untouched model opens no transaction, so confirming without edits writes nothing.
    if (!Modelo->isDirty())
        return;
    QSqlDatabase db = Modelo->database();
    if (!db.transaction())
        throw Exception(db.lastError().text());
    // The commit is tried only when every pending row was accepted. After a success submitAll has
    // already selected the table again, and the model holds no pending changes.
    if (Modelo->submitAll() && db.commit())
        return;
    // A refused row leaves its error in the model, while a failed commit leaves it in the
    // connection. The text is taken now because the rollback and the new read below can replace
    // the last error.
    const QString erro = Modelo->lastError().isValid() ? Modelo->lastError().text() : db.lastError().text();
    db.rollback();
    // When submitAll fails, the model keeps its changes, even those of rows already sent. They are
    // dropped here, otherwise the grid would go on showing values that the rollback has undone.
    Modelo->revertAll();
    Le(Modelo);
    throw Exception(erro);
}

// An editor still open in the grid hands its value to the model.
void ConfirmaEdicao(QTableView* Grade)
{
    // A view commits and closes its editor when the current cell changes. The index is therefore
    // moved to no cell and back, which leaves the operator on the same cell as before.
    const QModelIndex atual = Grade->currentIndex();
    Grade->setCurrentIndex(QModelIndex());
    Grade->setCurrentIndex(atual);
}

// A position stored as a number (a text that is none leaves the list as it is).
void MostraPosicao(QComboBox* Lista, const QString& Campo)
{
    // INT_MIN stands for "not a number" because -1 is a value that occurs: PosicaoDe stores "-1"
    // for a list without a choice, and reading it back clears the choice again.
    const int n = StrToIntDef(Campo, INT_MIN);
    if (n != INT_MIN)
        Lista->setCurrentIndex(n);
}

// A text field (an empty one leaves the control as it is).
void MostraTexto(QComboBox* Lista, const QString& Campo)
{
    // The lists passed here are editable, so a stored text that is not among their items, such as
    // "COM9", still shows. A list that is not editable would ignore it.
    if (!Campo.isEmpty())
        Lista->setCurrentText(Campo);
}

void MostraTexto(QLineEdit* Edit, const QString& Campo)
{
    if (!Campo.isEmpty())
        Edit->setText(Campo);
}

// The fields of a packed text, the last followed by "|" too.
QStringList Campos(QString Linha, int Quantos)
{
    // The result has exactly Quantos entries whatever the text holds, so FormShow can index it
    // without checking its size. Linha is a copy, and the caller's text stays as it is.
    QStringList campos;
    for (int i = 0; i < Quantos; ++i)
        campos << Biblioteca::SeparaCampo(QStringLiteral("|"), Linha);
    return campos;
}

QString Empacota(const QStringList& Campos)
{
    // Every field is trimmed and closed by a bar, the last one included: {"0", " 2 "} becomes
    // "0|2|". Fields are known by their place alone, so the callers must pass them in the order
    // FormShow reads them.
    QString texto;
    for (const QString& c : Campos)
        texto += c.trimmed() + u'|';
    return texto;
}

QString PosicaoDe(const QComboBox* Lista) { return QString::number(Lista->currentIndex()); }

// Decides whether a payment type and a printer method are the same one: "Dinheiro " and "DINHEIRO"
// are equal, because case and outer blanks do not count.
bool MesmaDescricao(const QString& A, const QString& B)
{
    return A.trimmed().compare(B.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

TFConfiguracao::TFConfiguracao(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FConfiguracao"));
    setWindowTitle(QStringLiteral("Configurações do Caixa"));

    // The models and the lists filled from tables all use the data module's connection, so it must
    // be open by now. An error while reading is raised from the constructor, and no dialog comes
    // into being.
    const QSqlDatabase db = FDataModule->Conexao();
    cdsConfiguracao = new QSqlTableModel(this, db);
    // No sort column is needed, since Campo and GravaCampo work on row 0 only.
    Abre(cdsConfiguracao, "ECF_CONFIGURACAO", nullptr);
    cdsPosicao = new QSqlTableModel(this, db);
    Abre(cdsPosicao, "ECF_POSICAO_COMPONENTES", "ID");
    const char* titulos[][2] = {{"NOME", "Nome Componente"}, {"ALTURA", "Altura"}, {"LARGURA", "Largura"},
                                {"TOPO", "Topo"}, {"ESQUERDA", "Esquerda"}, {"TAMANHO_FONTE", "Tam Fonte"},
                                {"TEXTO", "Texto/Caption"}};
    for (const auto& [coluna, titulo] : titulos)
        cdsPosicao->setHeaderData(cdsPosicao->fieldIndex(QLatin1String(coluna)), Qt::Horizontal, QString::fromUtf8(titulo));
    // The proxy shows the rows of the chosen resolution while the model below it keeps those of
    // all resolutions. Edits made under one resolution therefore stay pending when the operator
    // switches to another, and are stored together.
    dsPosicao = new QSortFilterProxyModel(this);
    dsPosicao->setSourceModel(cdsPosicao);
    dsPosicao->setFilterKeyColumn(cdsPosicao->fieldIndex(QStringLiteral("ID_ECF_RESOLUCAO")));
    cdsTipoPagamento = new QSqlTableModel(this, db);
    Abre(cdsTipoPagamento, "ECF_TIPO_PAGAMENTO", "ID");
    const char* titulosTipo[][2] = {{"IMPRIME_VINCULADO", "Vinculado (S/N)"}, {"PERMITE_TROCO", "Troco (S/N)"},
                                    {"TEF_TIPO_GP", "Tipo GP"}, {"GERA_PARCELAS", "Parcelas"}};
    for (const auto& [coluna, titulo] : titulosTipo)
        cdsTipoPagamento->setHeaderData(cdsTipoPagamento->fieldIndex(QLatin1String(coluna)), Qt::Horizontal,
                                        QString::fromUtf8(titulo));
    // Held in memory only and filled from the printer. The four columns stand in the order of the
    // fp enumeration, which btnSincronizaClick uses to address them.
    cdsFormasECF = new QStandardItemModel(0, 4, this);
    cdsFormasECF->setHorizontalHeaderLabels(
        {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Vinculado"), QStringLiteral("Sincronizado")});

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs are built after the models because their controls read the first values and take
    // their grid data from them.
    PageControl1->addTab(CriaPrincipal(), QStringLiteral("Configurações principais"));
    PageControl1->addTab(CriaPosicao(), QStringLiteral("Posição/Componentes"));
    PageControl1->addTab(CriaFormasPagamento(), QStringLiteral("Formas/Pagamento"));
    PageControl1->addTab(CriaBalanca(), QStringLiteral("Balança"));
    PageControl1->addTab(CriaDiversos(), QStringLiteral("Diversos"));

    btnConfirma = Botao(QStringLiteral("&Confirma (F12)"), "btnConfirma");
    btnCancela = Botao(QStringLiteral("Ca&ncela (ESC)"), "btnCancela");
    btnConfigConexoes = Botao(QStringLiteral("Con&fig. Conexões"), "btnConfigConexoes");
    // In a dialog, Enter presses an auto-default button. Switching that off keeps Enter in a field
    // from confirming or cancelling the whole configuration.
    btnConfirma->setAutoDefault(false);
    btnCancela->setAutoDefault(false);
    btnConfigConexoes->setAutoDefault(false);
    // A refused save is shown here: its exception does not go back through the button's
    // Qt event code.
    Liga(btnConfirma, &QPushButton::clicked, this, [this] {
        try {
            btnConfirmaClick();
        } catch (...) {
            TAplicacao::TrataExcecao(std::current_exception());
        }
    });
    // Nothing is applied on this way out, so edits still pending in the models never reach the
    // database. Payment types already stored with their own buttons stay stored.
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    Liga(btnConfigConexoes, &QPushButton::clicked, this, [this] { btnConfigConexoesClick(); });
    auto* menuFiscal = new QLabel(QStringLiteral("F4 - MENU FISCAL"));
    menuFiscal->setObjectName(QStringLiteral("lblMenuFiscal"));

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(menuFiscal);
    botoes->addStretch();
    botoes->addWidget(btnConfigConexoes);
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(botoes);
    resize(820, 600);
}

TFConfiguracao::~TFConfiguracao() = default;

// ---- the configuration row

QVariant TFConfiguracao::Campo(const char* Coluna) const
{
    // With an empty table every column reads as an invalid value: text fields start empty and the
    // lists bound by CampoLista without a choice.
    if (cdsConfiguracao->rowCount() == 0)
        return QVariant();
    return cdsConfiguracao->index(0, cdsConfiguracao->fieldIndex(QLatin1String(Coluna))).data(Qt::EditRole);
}

void TFConfiguracao::GravaCampo(const char* Coluna, const QVariant& Valor)
{
    // There is no row to change, and none is created; edits are then ignored. Otherwise the value
    // goes into the model only, and the database sees it when Aplica runs.
    if (cdsConfiguracao->rowCount() == 0)
        return;
    const int coluna = cdsConfiguracao->fieldIndex(QLatin1String(Coluna));
    const QMetaType tipo = cdsConfiguracao->record().field(coluna).metaType();
    QVariant valor = Valor;
    // Only text headed for a column of another type is converted; the integer keys sent by
    // CampoLista pass unchanged. In a number column "9600" is stored as 9600 and "" as a NULL of
    // the column's type, while "-" keeps the previous value.
    if (Valor.typeId() == QMetaType::QString && tipo.id() != QMetaType::QString) {
        // A number column: its text as a number, an empty text as NULL.
        const QString texto = Valor.toString().trimmed();
        bool numero = false;
        const int n = texto.toInt(&numero);
        if (!texto.isEmpty() && !numero)
            return;  // a text still being typed ("-")
        valor = texto.isEmpty() ? QVariant(tipo) : QVariant(n);
    }
    cdsConfiguracao->setData(cdsConfiguracao->index(0, coluna), valor);
}

// Binds an edit to a column: it shows the stored value and sends each keystroke to GravaCampo. The
// connection keeps the pointer Coluna, not a copy of the text, so the name must outlive the
// dialog; the callers pass string literals.
QLineEdit* TFConfiguracao::CampoTexto(const char* Coluna, bool Inteiro)
{
    auto* e = Edicao(Coluna);
    if (Inteiro)
        e->setValidator(new QIntValidator(e));
    // Fixed-width columns can come padded with blanks, which would otherwise stand at the end of
    // the text being edited.
    e->setText(TrimRight(Campo(Coluna).toString()));
    // textEdited is sent for typing only, not for setText. Showing the stored value therefore does
    // not mark the model as changed, but code that sets the text must call GravaCampo itself, as
    // PastaImagens does.
    Liga(e, &QLineEdit::textEdited, this, [this, Coluna](const QString& Texto) { GravaCampo(Coluna, Texto); });
    return e;
}

// Binds a list to a column that holds a key of another table: each item shows Texto and carries
// Chave as its data. The choice writes the key, never the position, so the order and number of
// rows in the other table do not matter.
QComboBox* TFConfiguracao::CampoLista(const char* Coluna, const QString& Sql, const char* Chave, const char* Texto)
{
    auto* c = Lista(Coluna, {});
    QSqlQuery q(FDataModule->Conexao());
    if (!q.exec(Sql))
        throw Exception(q.lastError().text());
    // The key is kept as an int because findData below compares it with the column's value, which
    // is also turned into an int.
    while (q.next())
        c->addItem(TrimRight(q.value(QLatin1String(Texto)).toString()), q.value(QLatin1String(Chave)).toInt());
    const QVariant valor = Campo(Coluna);
    // A NULL column, or a key that no longer has a row, leaves the list without a choice. The
    // column keeps its value until the operator picks an item, since activated is not sent for a
    // change made by code.
    c->setCurrentIndex(valor.isNull() ? -1 : c->findData(valor.toInt()));
    Liga(c, &QComboBox::activated, this, [this, c, Coluna](int Indice) { GravaCampo(Coluna, c->itemData(Indice)); });
    return c;
}

void TFConfiguracao::PastaImagens(QLineEdit* Edit, const char* Coluna)
{
    QFileDialog dialogo(this, QStringLiteral("Pasta de imagens"));
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    if (Dialogs::Executa(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    // The folder is stored with a closing backslash, for example "C:/Imagens\", so a file name can
    // be appended to it directly.
    const QString pasta = dialogo.selectedFiles().first() + u'\\';
    Edit->setText(pasta);
    // Needed next to setText, which does not send the textEdited signal that the edit's own
    // binding waits for.
    GravaCampo(Coluna, pasta);
}

// ---- tabs

QWidget* TFConfiguracao::CriaPrincipal()
{
    cbxImpressora = CampoLista("ID_ECF_IMPRESSORA", QStringLiteral("select * from ECF_IMPRESSORA"), "ID", "IDENTIFICACAO");
    cbxCaixa = CampoLista("ID_ECF_CAIXA", QStringLiteral("select * from ECF_CAIXA"), "ID", "NOME");
    cbxEmpresa = CampoLista("ID_ECF_EMPRESA", QStringLiteral("select * from ECF_EMPRESA"), "ID", "RAZAO_SOCIAL");
    edtMensagemCupom = CampoTexto("MENSAGEM_CUPOM");
    edtPortaECF = CampoTexto("PORTA_ECF");
    edtBitsPorSegundo = CampoTexto("BITS_POR_SEGUNDO", true);
    edtTituloTela = CampoTexto("TITULO_TELA_CAIXA");

    cbxCorJanelas = Lista("COR_JANELAS_INTERNAS", NomesCores());
    // The column holds the colour's name. MatchFixedString compares whole names without regard to
    // case; a name that is not in the list leaves no choice, and the column keeps it until another
    // colour is picked.
    cbxCorJanelas->setCurrentIndex(
        cbxCorJanelas->findText(TrimRight(Campo("COR_JANELAS_INTERNAS").toString()), Qt::MatchFixedString));
    Liga(cbxCorJanelas, &QComboBox::activated, this,
            [this](int Indice) { GravaCampo("COR_JANELAS_INTERNAS", cbxCorJanelas->itemText(Indice)); });

    // Builds an edit with its folder button and hands both back through the two references, which
    // are the dialog's members. The row it returns goes straight into the form below.
    auto pasta = [this](const char* Coluna, QLineEdit*& Edit, QToolButton*& Botao) {
        Edit = CampoTexto(Coluna);
        Botao = new QToolButton;
        Botao->setText(QStringLiteral("..."));
        // The reference parameter Edit is gone once this function returns, whereas the click comes
        // later, so the connection captures a copy of the pointer.
        QLineEdit* edit = Edit;
        Liga(Botao, &QToolButton::clicked, this, [this, edit, Coluna] { PastaImagens(edit, Coluna); });
        auto* linha = new QHBoxLayout;
        linha->addWidget(Edit);
        linha->addWidget(Botao);
        return linha;
    };
    edtTimeOutECF = CampoTexto("TIMEOUT_ECF", true);
    edtIntervaloECF = CampoTexto("INTERVALO_ECF", true);
    chkMarketingAtivo = new QCheckBox(QStringLiteral("Marketing Ativo"));
    chkMarketingAtivo->setObjectName(QStringLiteral("MARKETING_ATIVO"));
    // The column holds "S" or "N"; anything but "S", an empty column included, shows as not
    // marked.
    chkMarketingAtivo->setChecked(Campo("MARKETING_ATIVO").toString().trimmed() == u"S");
    Liga(chkMarketingAtivo, &QCheckBox::clicked, this,
            [this](bool Marcado) { GravaCampo("MARKETING_ATIVO", Marcado ? QStringLiteral("S") : QStringLiteral("N")); });
    // Key and text are both the CFOP column, so the configuration stores the code itself and not
    // the ID of its row. The same goes for the next list.
    cbxCFOPECF = CampoLista("CFOP_ECF", QStringLiteral("select * from CFOP order by ID"), "CFOP", "CFOP");
    cbxCFOPNF2 = CampoLista("CFOP_NF2", QStringLiteral("select * from CFOP order by ID"), "CFOP", "CFOP");
    edtIPServidor = CampoTexto("IP_SERVIDOR");
    edtDescricaoSuprimento = CampoTexto("DESCRICAO_SUPRIMENTO");
    edtDescricaoSangria = CampoTexto("DESCRICAO_SANGRIA");

    edtTEFTempoEspera = CampoTexto("TEF_TEMPO_ESPERA", true);
    edtTEFEsperaSTS = CampoTexto("TEF_ESPERA_STS", true);
    edtTEFNumeroVias = CampoTexto("TEF_NUMERO_VIAS", true);
    edtTEFTipoGP = CampoTexto("TEF_TIPO_GP", true);
    cbxTipoTEF = Lista("TIPO_TEF", {QStringLiteral("DISCADO"), QStringLiteral("DEDICADO")});
    // The column holds the first letters of an item, as the connection below writes them, so the
    // item is found by its beginning: "DE" selects "DEDICADO". An empty value is tested apart
    // because every text starts with an empty one.
    const QString tipoTEF = Campo("TIPO_TEF").toString().trimmed();
    cbxTipoTEF->setCurrentIndex(-1);
    for (int i = 0; i < cbxTipoTEF->count(); ++i)
        if (!tipoTEF.isEmpty() && cbxTipoTEF->itemText(i).startsWith(tipoTEF, Qt::CaseInsensitive))
            cbxTipoTEF->setCurrentIndex(i);
    // Two letters are stored, "DI" or "DE", which is enough to tell the two items apart.
    Liga(cbxTipoTEF, &QComboBox::activated, this,
            [this](int Indice) { GravaCampo("TIPO_TEF", cbxTipoTEF->itemText(Indice).left(2)); });
    edtIPSitef = CampoTexto("IP_SITEF");

    auto* tef = new QGroupBox(QStringLiteral("Configurações TEF:"));
    auto* formTef = new QFormLayout(tef);
    formTef->addRow(QStringLiteral("Tempo Espera:"), edtTEFTempoEspera);
    formTef->addRow(QStringLiteral("Espera STS:"), edtTEFEsperaSTS);
    formTef->addRow(QStringLiteral("Número de Vias:"), edtTEFNumeroVias);
    formTef->addRow(QStringLiteral("Tipo GP:"), edtTEFTipoGP);
    formTef->addRow(QStringLiteral("Tipo:"), cbxTipoTEF);
    formTef->addRow(QStringLiteral("IP TEF Dedicado:"), edtIPSitef);

    auto* esquerda = new QFormLayout;
    esquerda->addRow(QStringLiteral("Impressora Fiscal:"), cbxImpressora);
    esquerda->addRow(QStringLiteral("Terminal de Caixa:"), cbxCaixa);
    esquerda->addRow(QStringLiteral("Empresa:"), cbxEmpresa);
    esquerda->addRow(QStringLiteral("Mensagem do cupom:"), edtMensagemCupom);
    esquerda->addRow(QStringLiteral("Porta ECF:"), edtPortaECF);
    esquerda->addRow(QStringLiteral("Bits por Segundo:"), edtBitsPorSegundo);
    esquerda->addRow(QStringLiteral("Título da Tela do Caixa:"), edtTituloTela);
    esquerda->addRow(QStringLiteral("Cor Janelas Internas:"), cbxCorJanelas);
    esquerda->addRow(QStringLiteral("Imagens dos Produtos:"), pasta("CAMINHO_IMAGENS_PRODUTOS", edtImagensProdutos, btnImagensProdutos));
    esquerda->addRow(QStringLiteral("Imagens do Marketing:"), pasta("CAMINHO_IMAGENS_MARKETING", edtImagensMarketing, btnImagensMarketing));
    esquerda->addRow(QStringLiteral("Imagens do Layout:"), pasta("CAMINHO_IMAGENS_LAYOUT", edtImagensLayout, btnImagensLayout));
    auto* direita = new QFormLayout;
    direita->addRow(QStringLiteral("TimeOut ECF:"), edtTimeOutECF);
    direita->addRow(QStringLiteral("Intervalo ECF:"), edtIntervaloECF);
    direita->addRow(QString(), chkMarketingAtivo);
    direita->addRow(QStringLiteral("CFOP ECF:"), cbxCFOPECF);
    direita->addRow(QStringLiteral("CFOP NF2:"), cbxCFOPNF2);
    direita->addRow(QStringLiteral("IP do Servidor:"), edtIPServidor);
    direita->addRow(QStringLiteral("Descrição Suprimento:"), edtDescricaoSuprimento);
    direita->addRow(QStringLiteral("Descrição Sangria:"), edtDescricaoSangria);
    direita->addRow(tef);

    auto* aba = new QWidget;
    auto* layout = new QHBoxLayout(aba);
    layout->addLayout(esquerda, 3);
    layout->addLayout(direita, 2);
    return aba;
}

QWidget* TFConfiguracao::CriaPosicao()
{
    cbxResolucao = CampoLista("ID_ECF_RESOLUCAO", QStringLiteral("select * from ECF_RESOLUCAO order by ID"), "ID",
                              "RESOLUCAO_TELA");
    // A second handler on the same signal: the one from CampoLista writes the chosen resolution
    // into the configuration row, and this one shows that resolution's components in the grid.
    Liga(cbxResolucao, &QComboBox::activated, this, [this] { FiltraPosicoes(); });
    GridPosicao = Grade("GridPosicao", dsPosicao);
    // The proxy filters rows but leaves the columns alone, so the column numbers of the source
    // model also fit the grid.
    GridPosicao->hideColumn(cdsPosicao->fieldIndex(QStringLiteral("ID")));
    GridPosicao->hideColumn(cdsPosicao->fieldIndex(QStringLiteral("ID_ECF_RESOLUCAO")));
    // Called once by hand, because setting the first choice in code sends no activated signal and
    // the grid would start unfiltered.
    FiltraPosicoes();

    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Resolução:"), cbxResolucao);
    layout->addLayout(form);
    layout->addWidget(GridPosicao);
    return aba;
}

void TFConfiguracao::FiltraPosicoes()
{
    const QVariant id = cbxResolucao->currentData();
    // The anchors make the whole number match: for resolution 1 the pattern is "^1$", which leaves
    // out 10 and 21. Without a choice the pattern is "^-$", which no ID matches, so the grid is
    // empty.
    dsPosicao->setFilterRegularExpression(
        QRegularExpression(QStringLiteral("^%1$").arg(id.isValid() ? QString::number(id.toInt()) : QStringLiteral("-"))));
}

QWidget* TFConfiguracao::CriaFormasPagamento()
{
    GridTipoPagamento = Grade("GridTipoPagamento", cdsTipoPagamento);
    GridFormasECF = Grade("GridFormasECF", cdsFormasECF);
    // The grid mirrors what the printer reported, so it is not a place for edits; changes go
    // through the payment type grid and the synchronisation.
    GridFormasECF->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnCarregaFormas = Botao(QStringLiteral("Carrega formas de pagamento do ECF para o sistema"), "btnCarregaFormas");
    btnSalvaAlteracoes = Botao(QStringLiteral("Salva Alterações"), "btnSalvaAlteracoes");
    btnFormasECF = Botao(QStringLiteral("Formas Pagamentos ECF"), "btnFormasECF");
    btnSincroniza = Botao(QStringLiteral("Sincroniza Formas pagamento"), "btnSincroniza");
    // As with the dialog's main buttons, Enter must not set off one of these.
    for (QPushButton* b : {btnCarregaFormas, btnSalvaAlteracoes, btnFormasECF, btnSincroniza})
        b->setAutoDefault(false);
    Liga(btnCarregaFormas, &QPushButton::clicked, this, [this] { btnCarregaFormasClick(); });
    Liga(btnSalvaAlteracoes, &QPushButton::clicked, this, [this] { btnSalvaAlteracoesClick(); });
    Liga(btnFormasECF, &QPushButton::clicked, this, [this] { btnFormasECFClick(); });
    Liga(btnSincroniza, &QPushButton::clicked, this, [this] { btnSincronizaClick(); });

    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* grades = new QHBoxLayout;
    grades->addWidget(GridTipoPagamento, 3);
    grades->addWidget(GridFormasECF, 2);
    layout->addLayout(grades);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btnCarregaFormas, btnSalvaAlteracoes, btnFormasECF, btnSincroniza})
        botoes->addWidget(b);
    layout->addLayout(botoes);
    return aba;
}

QWidget* TFConfiguracao::CriaBalanca()
{
    cbxTipoConfiguracaoBalanca = Lista("cbxTipoConfiguracaoBalanca",
                                       {QStringLiteral("2CCCC0TTTTTTDV "), QStringLiteral("2CCCC00PPPPPDV "),
                                        QStringLiteral("2CCCCCTTTTTTDV"), QStringLiteral("2CCCCC0PPPPPDV "),
                                        QStringLiteral("2CCCCCCPPPPPDV ")},
                                       true);
    // Its position is what the configuration stores; the sale screen runs the driver of it.
    cbxBalanca = Lista("cbxBalanca", TConfiguracaoController::BalancasConfiguraveis());
    QStringList portas;
    for (int i = 1; i <= 8; ++i)
        portas << QStringLiteral("COM%1").arg(i);
    cbxPortaSerial = Lista("cbxPortaSerial", portas, true);
    cbxBaudRate = Lista("cbxBaudRate",
                        {QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"),
                         QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
                         QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"), QStringLiteral("57600")},
                        true);
    // The speed of 4800, and the 8 data bits and time-out of 2000 set below, are starting values.
    // FormShow replaces each of them only when the configuration holds a usable field for it.
    cbxBaudRate->setCurrentText(QStringLiteral("4800"));
    cbxDataBits = Lista("cbxDataBits", {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    cbxDataBits->setCurrentText(QStringLiteral("8"));
    // Parity, stop bits and handshaking are stored by position, so their items must keep this
    // order. Data bits and baud rate are stored as text.
    cbxParity = Lista("cbxParity", {QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even"),
                                    QStringLiteral("mark"), QStringLiteral("space")});
    cbxStopBits = Lista("cbxStopBits", {QStringLiteral("s1"), QStringLiteral("s1,5"), QStringLiteral("s2"), QString()});
    cbxHandShaking = Lista("cbxHandShaking", {QStringLiteral("Nenhum"), QStringLiteral("XON/XOFF"),
                                              QStringLiteral("RTS/CTS"), QStringLiteral("DTR/DSR")});
    edtTimeOutBalanca = Edicao("edtTimeOutBalanca");
    // Only digits can be typed, and an empty field is allowed. Negative numbers are shut out,
    // unlike in the edits that CampoTexto makes with a QIntValidator.
    edtTimeOutBalanca->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtTimeOutBalanca));
    edtTimeOutBalanca->setText(QStringLiteral("2000"));

    auto* aba = new QWidget;
    auto* form = new QFormLayout(aba);
    form->addRow(QStringLiteral("Tipo de configuração da Balança"), cbxTipoConfiguracaoBalanca);
    form->addRow(QStringLiteral("Balanca"), cbxBalanca);
    form->addRow(QStringLiteral("Porta Serial"), cbxPortaSerial);
    form->addRow(QStringLiteral("Baud rate"), cbxBaudRate);
    form->addRow(QStringLiteral("Data Bits"), cbxDataBits);
    form->addRow(QStringLiteral("Parity"), cbxParity);
    form->addRow(QStringLiteral("Stop Bits"), cbxStopBits);
    form->addRow(QStringLiteral("Handshaking"), cbxHandShaking);
    form->addRow(QStringLiteral("TimeOut"), edtTimeOutBalanca);
    return aba;
}

QWidget* TFConfiguracao::CriaDiversos()
{
    cbxPesquisaSql = Lista("cbxPesquisaSql", {QStringLiteral("0 - Por qualquer parte"), QStringLiteral("1 - Pela primeira parte")});
    // This list has a column of its own and writes the leading "0" or "1" of the item at once. The
    // other controls of this tab are read by EmpacotaDiversos when the dialog is confirmed.
    Liga(cbxPesquisaSql, &QComboBox::activated, this,
            [this](int Indice) { GravaCampo("PESQUISA_PARTE", cbxPesquisaSql->itemText(Indice).left(1)); });
    cbxCPFAbertura = Lista("cbxCPFAbertura", kSimNao);
    cbxTipoIntegracao = Lista("cbxTipoIntegracao", {QStringLiteral("0 - Nenhum"), QStringLiteral("1 - Tipo Texto")});
    QStringList timer = {QStringLiteral("0 - Default")};
    // Each entry shows its position and that position times 1000: the third reads "3 - 3000". Only
    // the position is stored.
    for (int i = 1; i <= 15; ++i)
        timer << QStringLiteral("%1 - %2").arg(i).arg(i * 1000);
    cbxTimerIntegracao = Lista("cbxTimerIntegracao", timer);
    cbxGaveta = Lista("cbxGaveta", {QStringLiteral("0 - Sem Gaveta/Esc-Enter"), QStringLiteral("1 - Com Gaveta/Esc-Enter"),
                                    QStringLiteral("2 - Com Gaveta/Exclusivo")});
    cbxSinalInvertido = Lista("cbxSinalInvertido", kSimNao);
    spnQtdeParcelas = new QSpinBox;
    spnQtdeParcelas->setObjectName(QStringLiteral("spnQtdeParcelas"));
    // The range also limits what FormShow sets: a stored 0 shows as 1, and 250 shows as 100.
    spnQtdeParcelas->setRange(1, 100);
    cbxImprimeParcela = Lista("cbxImprimeParcela", kSimNao);
    cbxTecladoReduzido = Lista("cbxTecladoReduzido", kSimNao);
    cbxNotasManuais = Lista("cbxNotasManuais", kSimNaoMinusculas);

    cbxLeitorSerial = Lista("cbxLeitorSerial", kSimNao);
    cbxPortaLeitor = Lista("cbxPortaLeitor",
                           {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
                            QStringLiteral("COM5"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")},
                           true);
    cbxBaudLeitor = Lista("cbxBaudLeitor",
                          {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("3600"), QStringLiteral("4800"),
                           QStringLiteral("9600"), QStringLiteral("19200")},
                          true);
    edtSufixoLeitor = Edicao("edtSufixoLeitor");
    edtIntervaloLeitura = Edicao("edtIntervaloLeitura");
    edtDataLeitor = Edicao("edtDataLeitor");
    edtDataLeitor->setText(QStringLiteral("8"));
    // This list and the reader's lists below are stored by position, which equals the number at
    // the start of each item. New items can only go at the end.
    cbxParityLeitor = Lista("cbxParityLeitor", {QStringLiteral("0 - pNone"), QStringLiteral("1 - pOdd"), QStringLiteral("2 - pEven"),
                                                QStringLiteral("3 - pMark"), QStringLiteral("4 - pSpace")});
    cbxHandShakeLeitor = Lista("cbxHandShakeLeitor", {QStringLiteral("0 - hsNenhum"), QStringLiteral("1 - hsXON_XOFF"),
                                                      QStringLiteral("2 - hsRTS_CTS"), QStringLiteral("3 - hsDTR_DSR")});
    cbxStopLeitor = Lista("cbxStopLeitor", {QStringLiteral("0 - s1"), QStringLiteral("1 - s1eMeio"), QStringLiteral("2 - s2")});
    cbxUsarFila = Lista("cbxUsarFila", kSimNaoMinusculas);
    cbxExcluirSufixo = Lista("cbxExcluirSufixo", kSimNaoMinusculas);
    cbxHardFlow = Lista("cbxHardFlow", kAtivo);
    cbxSoftFlow = Lista("cbxSoftFlow", kAtivo);

    auto* leitor = new QGroupBox(QStringLiteral("Leitor de Código de Barras Serial"));
    auto* formLeitor = new QFormLayout(leitor);
    formLeitor->addRow(QStringLiteral("Leitor Serial"), cbxLeitorSerial);
    formLeitor->addRow(QStringLiteral("Porta"), cbxPortaLeitor);
    formLeitor->addRow(QStringLiteral("Baud"), cbxBaudLeitor);
    formLeitor->addRow(QStringLiteral("Sufixo"), edtSufixoLeitor);
    formLeitor->addRow(QStringLiteral("Interv.Leitura"), edtIntervaloLeitura);
    formLeitor->addRow(QStringLiteral("Data"), edtDataLeitor);
    formLeitor->addRow(QStringLiteral("Parity"), cbxParityLeitor);
    formLeitor->addRow(QStringLiteral("HandShake"), cbxHandShakeLeitor);
    formLeitor->addRow(QStringLiteral("Stop"), cbxStopLeitor);
    formLeitor->addRow(QStringLiteral("Usar Fila"), cbxUsarFila);
    formLeitor->addRow(QStringLiteral("Excluir Sufixo"), cbxExcluirSufixo);
    formLeitor->addRow(QStringLiteral("HardFlow"), cbxHardFlow);
    formLeitor->addRow(QStringLiteral("SoftFlow"), cbxSoftFlow);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pesquisa Sql"), cbxPesquisaSql);
    form->addRow(QStringLiteral("CPF na abertura"), cbxCPFAbertura);
    form->addRow(QStringLiteral("Tipo de Integração"), cbxTipoIntegracao);
    form->addRow(QStringLiteral("Timer Integração"), cbxTimerIntegracao);
    form->addRow(QStringLiteral("Gaveta de Dinheiro / Tecla"), cbxGaveta);
    form->addRow(QStringLiteral("Sinal Invertido"), cbxSinalInvertido);
    form->addRow(QStringLiteral("Qtde Parcelas"), spnQtdeParcelas);
    form->addRow(QStringLiteral("Imprime Parcela"), cbxImprimeParcela);
    form->addRow(QStringLiteral("Teclado Reduzido"), cbxTecladoReduzido);
    form->addRow(QStringLiteral("Notas Manuais"), cbxNotasManuais);
    auto* aba = new QWidget;
    auto* layout = new QHBoxLayout(aba);
    layout->addLayout(form);
    layout->addWidget(leitor);
    return aba;
}

// ---- showing and activation

void TFConfiguracao::showEvent(QShowEvent* Evento)
try {
    // The body and its handler form one try block because an exception must not leave an event
    // handler and pass through Qt. The handlers changeEvent and keyPressEvent are built the same
    // way.
    QDialog::showEvent(Evento);
    FormShow();
} catch (...) {
    FalhaNaEntrada();
}

void TFConfiguracao::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    // The event comes both when the window becomes active and when it stops being so;
    // isActiveWindow picks out the first case.
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
} catch (...) {
    FalhaNaEntrada();
}

void TFConfiguracao::FormShow()
{
    PageControl1->setCurrentIndex(0);

    // An example of the ten fields is "0|2|0|0|0|8|4800|COM1|2000|2CCCC0TTTTTTDV|": scale 0, then
    // handshaking, parity and stop bits at position 0, 8 data bits, 4800 baud, COM1, time-out 2000
    // and the layout. Field 1 is not shown because EmpacotaBalanca derives it again from the
    // layout.
    const QStringList b = Campos(Campo("CONFIGURACAO_BALANCA").toString(), 10);
    MostraPosicao(cbxBalanca, b[0]);
    MostraPosicao(cbxHandShaking, b[2]);
    MostraPosicao(cbxParity, b[3]);
    MostraPosicao(cbxStopBits, b[4]);
    // Stored as the text "8", which stands at position 3. The field is therefore searched as text,
    // and an unknown one leaves the current choice.
    const int dataBits = cbxDataBits->findText(b[5]);
    if (dataBits >= 0)
        cbxDataBits->setCurrentIndex(dataBits);
    MostraTexto(cbxBaudRate, b[6]);
    MostraTexto(cbxPortaSerial, b[7]);
    MostraTexto(edtTimeOutBalanca, b[8]);
    MostraTexto(cbxTipoConfiguracaoBalanca, b[9]);

    // The 22 fields are read in the order EmpacotaDiversos writes them: 0 to 4 are positions, 5 is
    // the number of instalments, 6 to 8 are positions, 9 to 13 are texts and 14 to 21 are
    // positions again. An empty field leaves its control as built.
    const QStringList d = Campos(Campo("PARAMETROS_DIVERSOS").toString(), 22);
    QComboBox* posicoes[] = {cbxCPFAbertura, cbxTipoIntegracao, cbxTimerIntegracao, cbxGaveta, cbxSinalInvertido};
    for (int i = 0; i < 5; ++i)
        MostraPosicao(posicoes[i], d[i]);
    const int parcelas = StrToIntDef(d[5], INT_MIN);
    if (parcelas != INT_MIN)
        spnQtdeParcelas->setValue(parcelas);
    MostraPosicao(cbxImprimeParcela, d[6]);
    MostraPosicao(cbxTecladoReduzido, d[7]);
    MostraPosicao(cbxLeitorSerial, d[8]);
    MostraTexto(cbxPortaLeitor, d[9]);
    MostraTexto(cbxBaudLeitor, d[10]);
    MostraTexto(edtSufixoLeitor, d[11]);
    MostraTexto(edtIntervaloLeitura, d[12]);
    MostraTexto(edtDataLeitor, d[13]);
    // The array follows the stored order, not the order on the screen: entry 0 is field 14 and
    // entry 7 is field 21. The last one, cbxNotasManuais, sits outside the reader's group box but
    // is packed after the reader's fields.
    QComboBox* leitor[] = {cbxParityLeitor, cbxHardFlow,  cbxSoftFlow,      cbxHandShakeLeitor,
                           cbxStopLeitor,   cbxUsarFila,  cbxExcluirSufixo, cbxNotasManuais};
    for (int i = 0; i < 8; ++i)
        MostraPosicao(leitor[i], d[14 + i]);

    const QString pesquisa = Campo("PESQUISA_PARTE").toString().trimmed();
    cbxPesquisaSql->setCurrentIndex(-1);
    // The item is found by its leading digit: "1" selects "1 - Pela primeira parte". An empty
    // column leaves no choice, as every text would otherwise match.
    for (int i = 0; i < cbxPesquisaSql->count(); ++i)
        if (!pesquisa.isEmpty() && cbxPesquisaSql->itemText(i).startsWith(pesquisa))
            cbxPesquisaSql->setCurrentIndex(i);
}

void TFConfiguracao::FormActivate()
{
    QColor cor;
    try {
        // The colour comes from the loaded configuration, not from the row being edited, so a
        // colour just picked in the list is not previewed here. A name that cannot be converted
        // leaves the dialog in its present colours.
        cor = StringToColor(gConfiguracao.CorJanelasInternas);
    } catch (const EConvertError&) {
        return;
    }
    if (!cor.isValid())
        return;
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, cor);
    setPalette(paleta);
    setAutoFillBackground(true);
}

void TFConfiguracao::keyPressEvent(QKeyEvent* Evento)
try {
    // Plain F12 does the same as the confirm button; with Shift, Ctrl or Alt it is left to
    // QDialog. QDialog also handles Esc, which rejects the dialog.
    if (Evento->key() == Qt::Key_F12 && Evento->modifiers() == Qt::NoModifier) {
        btnConfirmaClick();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// ---- packing and confirmation

QString TFConfiguracao::EmpacotaBalanca() const
{
    const QString layout = cbxTipoConfiguracaoBalanca->currentText();
    // Writes the fields in the order FormShow reads them. The second is the first character of the
    // layout, so "2CCCC0TTTTTTDV " gives "2". Empacota trims the layout itself, and its closing
    // blank is not stored.
    return Empacota({PosicaoDe(cbxBalanca), layout.trimmed().left(1), PosicaoDe(cbxHandShaking), PosicaoDe(cbxParity),
                     PosicaoDe(cbxStopBits), cbxDataBits->currentText(), cbxBaudRate->currentText(),
                     cbxPortaSerial->currentText(), edtTimeOutBalanca->text(), layout});
}

QString TFConfiguracao::EmpacotaDiversos() const
{
    // The order is the stored format and must match the indexes in FormShow. A new field belongs
    // at the end, with the count given to Campos raised as well; one put in the middle would shift
    // every later field of configurations already saved.
    return Empacota({PosicaoDe(cbxCPFAbertura), PosicaoDe(cbxTipoIntegracao), PosicaoDe(cbxTimerIntegracao),
                     PosicaoDe(cbxGaveta), PosicaoDe(cbxSinalInvertido), QString::number(spnQtdeParcelas->value()),
                     PosicaoDe(cbxImprimeParcela), PosicaoDe(cbxTecladoReduzido), PosicaoDe(cbxLeitorSerial),
                     cbxPortaLeitor->currentText(), cbxBaudLeitor->currentText(), edtSufixoLeitor->text(),
                     edtIntervaloLeitura->text(), edtDataLeitor->text(), PosicaoDe(cbxParityLeitor), PosicaoDe(cbxHardFlow),
                     PosicaoDe(cbxSoftFlow), PosicaoDe(cbxHandShakeLeitor), PosicaoDe(cbxStopLeitor), PosicaoDe(cbxUsarFila),
                     PosicaoDe(cbxExcluirSufixo), PosicaoDe(cbxNotasManuais)});
}

bool TFConfiguracao::ResolucaoCabe()
{
    const QVariant id = cbxResolucao->currentData();
    // No resolution is chosen, so there is nothing to compare and the confirmation may go on.
    if (!id.isValid())
        return true;
    QSqlQuery q(FDataModule->Conexao());
    if (!q.prepare(QStringLiteral("select RESOLUCAO_TELA, LARGURA, ALTURA from ECF_RESOLUCAO where ID = ?")))
        throw Exception(q.lastError().text());
    q.addBindValue(id);
    if (!q.exec())
        throw Exception(q.lastError().text());
    // A resolution whose row is gone is let through as well; only one that was found and is larger
    // than the monitor stops the confirmation.
    if (!q.next() || TResolucaoController::CabeNoMonitor(q.value(1).toInt(), q.value(2).toInt(), *this))
        return true;
    const QSize monitor = TResolucaoController::Monitor(*this);
    const QString tamanho = QStringLiteral("%1x%2").arg(monitor.width()).arg(monitor.height());
    Dialogs::Informacao(QStringLiteral("A resolução %1 é maior que o monitor (%2) e não foi aplicada. Escolha uma "
                                       "resolução de até %2.")
                            .arg(q.value(0).toString().trimmed(), tamanho));
    // The list's parent is the tab page itself, because widgets in nested layouts belong to the
    // widget that holds the outer layout. Bringing the page to the front lets the operator see the
    // list that gets the focus.
    PageControl1->setCurrentWidget(cbxResolucao->parentWidget());
    cbxResolucao->setFocus();
    return false;
}

bool TFConfiguracao::PortasValidas()
{
    // A port is judged on what it opens, however it is set: a file port reaches only a
    // print-output file of the program folder (TZIVoDevice::RecusaArquivoDePorta), a
    // serial or parallel port only a device, any the shop has (RecusaDispositivo).
    for (QWidget* campo : std::initializer_list<QWidget*>{edtPortaECF, cbxPortaSerial, cbxPortaLeitor}) {
        const auto* edicao = qobject_cast<QLineEdit*>(campo);
        // The list above holds one line edit and two combo boxes, so whatever is not a QLineEdit
        // can be cast to QComboBox. Another kind of control in that list would need its own case.
        const QString porta =
            (edicao ? edicao->text() : static_cast<QComboBox*>(campo)->currentText()).trimmed();
        // An empty field means that no port is set, and it is accepted.
        if (porta.isEmpty())
            continue;
        const QString recusa = ArquivosDoPrograma::RecusaPortaGravada(porta);
        if (recusa.isEmpty())
            continue;
        // The reason comes back as text, empty when the port is accepted. It opens the message, so
        // its first letter is made a capital, and the sentence added after it depends on the kind
        // of port.
        Dialogs::Informacao(recusa.left(1).toUpper() + recusa.mid(1) +
                            (TZIVoDevice::TipoDaPorta(porta) == dtArquivo
                                 ? QStringLiteral(". Uma porta de arquivo é um arquivo de impressão da pasta do programa.")
                                 : QStringLiteral(". Uma porta serial ou paralela é um dispositivo (COM1, /dev/ttyUSB0 ...).")));
        // Climbs from the control until it meets a page of the tab control. The reader's port lies
        // inside a group box, so its direct parent is not the page, and indexOf gives -1 for it.
        for (QWidget* w = campo; w; w = w->parentWidget())
            if (PageControl1->indexOf(w) >= 0)
                PageControl1->setCurrentWidget(w);
        campo->setFocus();
        return false;
    }
    return true;
}

void TFConfiguracao::btnConfirmaClick()
{
    // Both checks come before anything is packed or stored, and a refusal leaves the dialog open.
    // The second runs only if the first passes, so the operator gets one message at a time.
    if (!ResolucaoCabe() || !PortasValidas())
        return;
    // The packed columns reach the model only here, so this must come before Aplica. Until then,
    // changes on the scale tab exist in the controls alone.
    GravaCampo("CONFIGURACAO_BALANCA", EmpacotaBalanca());
    GravaCampo("PARAMETROS_DIVERSOS", EmpacotaDiversos());
    QCoreApplication::processEvents();
    // With F12 the focus stays in the grid, and a cell may still be open. Its value has to reach
    // the model before cdsPosicao is applied.
    ConfirmaEdicao(GridPosicao);
    // Each Aplica is a transaction of its own. An error raised by either one skips the remaining
    // steps, accept included, so the dialog stays open with the message. Pending payment types are
    // not part of this; their own buttons store them.
    Aplica(cdsConfiguracao);
    Aplica(cdsPosicao);
    TConfiguracaoController::IntegracaoConfiguracao();
    accept();
}

void TFConfiguracao::btnConfigConexoesClick()
{
    std::unique_ptr<TFConfigConexao> dialogo(new TFConfigConexao);
    // The global is set once the dialog has been built, so a constructor that raises leaves it
    // unchanged. The dialog is destroyed at the end of this function, and its destructor clears
    // the global.
    FConfigConexao = dialogo.get();
    Dialogs::Executa(*dialogo);
}

// ---- payment types

bool TFConfiguracao::TipoExcluido(int Linha) const
{
    // A row marked for deletion is still listed until the changes are applied; the
    // model marks it "!" in its vertical header.
    return cdsTipoPagamento->headerData(Linha, Qt::Vertical).toString() == u"!";
}

void TFConfiguracao::btnCarregaFormasClick()
{
    // The load below replaces all payment types and numbers them from 1 again, so it is refused
    // once sales have been made with the present ones.
    if (TTotalTipoPagamentoController::QuantidadeRegistroTabela() >= 1) {
        Dialogs::Informacao(QStringLiteral("Já foram efetuadas vendas com as formas de pagamento cadastradas no sistema\n\n"
                                           "OU ocorreu algum erro ao tentar efetuar a operação."));
        return;
    }
    QSqlTableModel& tipos = *cdsTipoPagamento;
    // Stored rows are only marked for deletion and remain listed until the changes are applied, so
    // rowCount does not fall to 0 here. With three stored types, the first new row gets index 3
    // while its ID is 1.
    tipos.removeRows(0, tipos.rowCount());
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    // The methods must be loaded from the printer before FormasPagamento is read.
    ecf.CarregaFormasPagamento();
    int id = 0;
    for (const TZIVoECFFormaPagamento* f : *ecf.FormasPagamento()) {
        const int linha = tipos.rowCount();
        tipos.insertRow(linha);
        const auto grava = [&](const char* Coluna, const QVariant& Valor) {
            tipos.setData(tipos.index(linha, tipos.fieldIndex(QLatin1String(Coluna))), Valor);
        };
        grava("ID", ++id);
        grava("CODIGO", f->Indice());
        grava("DESCRICAO", f->Descricao());
        // This value is not taken from the printer; the operator can change it in the grid. The
        // new rows are stored only when btnSalvaAlteracoes or the synchronisation applies the
        // model.
        grava("GERA_PARCELAS", QStringLiteral("N"));
        grava("IMPRIME_VINCULADO", f->PermiteVinculado() ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

void TFConfiguracao::btnSalvaAlteracoesClick()
{
    ConfirmaEdicao(GridTipoPagamento);
    Aplica(cdsTipoPagamento);
    // The table is read again even when nothing was pending. After a submit the model may hold
    // only a first block of rows, and Le brings in the rest.
    if (!Le(cdsTipoPagamento))
        throw Exception(cdsTipoPagamento->lastError().text());
}

// Rebuilds the printer's grid from what the printer reports now and marks the methods the system
// already knows. It compares with the rows in the model, so payment type edits that are not yet
// stored count too.
void TFConfiguracao::PreencheFormasECF()
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    ecf.CarregaFormasPagamento();
    const QSqlTableModel& tipos = *cdsTipoPagamento;
    const int colCodigo = tipos.fieldIndex(QStringLiteral("CODIGO"));
    const int colDescricao = tipos.fieldIndex(QStringLiteral("DESCRICAO"));
    // removeRows keeps the column titles, which clear would take away as well.
    cdsFormasECF->removeRows(0, cdsFormasECF->rowCount());
    for (const TZIVoECFFormaPagamento* f : *ecf.FormasPagamento()) {
        bool sincronizado = false;
        // A method counts as synchronised only when one type has both its description and its
        // code. Codes are compared as text: for the printer's "01 Dinheiro", a type "DINHEIRO"
        // with code "01" gives "S", and with code "1" gives "N". Types marked for deletion do not
        // count.
        for (int i = 0; i < tipos.rowCount() && !sincronizado; ++i)
            sincronizado = !TipoExcluido(i) && MesmaDescricao(tipos.index(i, colDescricao).data().toString(), f->Descricao()) &&
                           tipos.index(i, colCodigo).data().toString().trimmed() == f->Indice().trimmed();
        cdsFormasECF->appendRow({new QStandardItem(f->Indice()), new QStandardItem(f->Descricao()),
                                 new QStandardItem(f->PermiteVinculado() ? QStringLiteral("S") : QStringLiteral("N")),
                                 new QStandardItem(sincronizado ? QStringLiteral("S") : QStringLiteral("N"))});
    }
}

void TFConfiguracao::btnFormasECFClick() { PreencheFormasECF(); }

void TFConfiguracao::btnSincronizaClick()
{
    if (!Dialogs::Pergunta(QStringLiteral("Esta operação grava formas de pagamento no ECF e não é possível reverter "
                                          "este processo. Deseja Continuar?")))
        return;
    // A description still open in the editor must be in the model before it is compared, as it may
    // be programmed into the printer.
    ConfirmaEdicao(GridTipoPagamento);
    // The comparison below works on the rows of cdsFormasECF, so they are refreshed from the
    // printer first. Stale rows could lead to programming a method that the printer already has.
    PreencheFormasECF();
    QSqlTableModel& tipos = *cdsTipoPagamento;
    const int colCodigo = tipos.fieldIndex(QStringLiteral("CODIGO"));
    const int colDescricao = tipos.fieldIndex(QStringLiteral("DESCRICAO"));
    const int colVinculado = tipos.fieldIndex(QStringLiteral("IMPRIME_VINCULADO"));
    for (int i = 0; i < tipos.rowCount(); ++i) {
        // A type about to be deleted must not be programmed into the printer.
        if (TipoExcluido(i))
            continue;
        const QString descricao = tipos.index(i, colDescricao).data().toString();
        int metodo = -1;
        // Finds the first printer method with the same description; metodo stays -1 when there is
        // none, which leads to the programming step further down.
        for (int m = 0; m < cdsFormasECF->rowCount() && metodo < 0; ++m)
            if (MesmaDescricao(cdsFormasECF->item(m, fpDescricao)->text(), descricao))
                metodo = m;
        if (metodo >= 0) {
            // The description matches but the code does not, so the type takes over the printer's
            // code: a type with "05" whose method is "02" on the printer becomes "02". The printer
            // is not changed in this case.
            if (cdsFormasECF->item(metodo, fpSincronizado)->text() != u"S") {
                tipos.setData(tipos.index(i, colCodigo), cdsFormasECF->item(metodo, fpCodigo)->text());
                cdsFormasECF->item(metodo, fpSincronizado)->setText(QStringLiteral("S"));
            }
            continue;
        }
        const bool vinculado = tipos.index(i, colVinculado).data().toString().trimmed() == u"S";
        QString programada = descricao.trimmed();
        // This step takes effect in the printer at once. The database changes follow after the
        // loop, and an error there does not undo what was programmed.
        FDataModule->ZIVoECF->ProgramaFormaPagamento(programada, vinculado);
        // The code stays empty because it is not known yet; the fresh read at the end replaces
        // this provisional row.
        cdsFormasECF->appendRow({new QStandardItem(QString()), new QStandardItem(descricao.trimmed()),
                                 new QStandardItem(vinculado ? QStringLiteral("S") : QStringLiteral("N")),
                                 new QStandardItem(QStringLiteral("N"))});
    }
    // Stores the codes taken over above, together with every other edit still pending in the
    // payment type grid.
    Aplica(cdsTipoPagamento);
    // The printer is read again, so newly programmed methods appear with their real codes. One
    // whose type carries another code shows "N", and running the synchronisation again copies the
    // code into that type.
    PreencheFormasECF();
}
