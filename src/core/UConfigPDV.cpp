/*
 * Shows the till's settings in three lists and saves them. The constructor fills the lists from
 * the parameter file, and the save button runs btnSalvarClick through Executa. A save replaces the
 * content of ECF_CAIXA in one transaction and touches the parameter file only after the commit, so
 * a database error leaves the file as it was. The global FrmConfigPDV points to the open dialog
 * and is cleared when that dialog is destroyed.
 */
#include "UConfigPDV.h"

#include "Aplicacao.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Globais.h"
#include "IniFile.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "EntradaQt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

const QString TFrmConfigPDV::ArquivoParametros = QStringLiteral("C:\\QuellvarPDV\\PARAM.ini");

namespace {
const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NAO");

QComboBox* Lista(QWidget* Pai, const char* Nome, const QStringList& Itens)
{
    auto* c = new QComboBox(Pai);
    c->setObjectName(QLatin1String(Nome));
    c->addItems(Itens);
    return c;
}
}  // namespace

TFrmConfigPDV::TFrmConfigPDV(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmConfigPDV"));
    setWindowTitle(QStringLiteral("Configurações"));

    QStringList numeros;
    for (int i = 1; i <= 20; ++i)
        numeros << QString::number(i);
    cbxLancaCaixa = Lista(this, "cbxLancaCaixa", {kSim, kNao});
    cbxContasReceber = Lista(this, "cbxContasReceber", {kSim, kNao});
    cbxNumeroECF = Lista(this, "cbxNumeroECF", numeros);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Lança no Caixa"), cbxLancaCaixa);
    campos->addRow(QStringLiteral("Lança no Contas à Receber"), cbxContasReceber);
    campos->addRow(QStringLiteral("Número ECF"), cbxNumeroECF);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(btnSalvar, 0, Qt::AlignRight);
    Liga(btnSalvar, &QPushButton::clicked, this, [this] { Executa(&TFrmConfigPDV::btnSalvarClick); });

    const TIniFile ini(ArquivoParametros);
    // Just the text "1" shows as "SIM"; every other value read from the file shows as "NAO".
    cbxLancaCaixa->setCurrentText(ini.ReadString(QStringLiteral("CONFIGURA"), QStringLiteral("LANCACAIXA")) == u"1" ? kSim : kNao);
    cbxContasReceber->setCurrentText(ini.ReadString(QStringLiteral("CONFIGURA"), QStringLiteral("CRECEBER")) == u"1" ? kSim : kNao);
    // findText gives -1 for a number that is not in the list, such as "25" or "007". The list then
    // has no choice, and btnSalvarClick refuses to save until the operator picks one.
    cbxNumeroECF->setCurrentIndex(cbxNumeroECF->findText(ini.ReadString(QStringLiteral("DADOS"), QStringLiteral("NUMEROECF"))));

    // Single border, centred on the desktop.
    setFixedSize(sizeHint());
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

TFrmConfigPDV::~TFrmConfigPDV()
{
    // The global is cleared only while it still names this dialog, so one that points to another
    // dialog is left alone.
    if (FrmConfigPDV == this)
        FrmConfigPDV = nullptr;
}

void TFrmConfigPDV::btnSalvarClick()
{
    const QString numero = cbxNumeroECF->currentText();
    if (cbxNumeroECF->currentIndex() < 0 || numero.isEmpty())
        throw Exception(QStringLiteral("Informe o Número ECF."));
    if (!FDataModule)
        throw Exception(QStringLiteral("Banco de dados não conectado."));

    // The till's row first, as one unit; the parameter file only once it is stored.
    QSqlDatabase db = FDataModule->Conexao();
    if (!db.transaction())
        throw Exception(db.lastError().text());
    try {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("DELETE FROM ECF_CAIXA")))
            throw Exception(q.lastError().text());
        if (!q.prepare(QStringLiteral("INSERT INTO ECF_CAIXA (ID,NOME,DATA_CADASTRO,INTEGRADOR) VALUES(?,?,?,?)")))
            throw Exception(q.lastError().text());
        q.addBindValue(1);
        // The number is padded to three digits here: for "7" the stored name is "CAIXA 007".
        q.addBindValue(QStringLiteral("CAIXA ") + Biblioteca::PreencheZeros(numero, 3));
        q.addBindValue(Hoje());
        q.addBindValue(QStringLiteral("S"));
        if (!q.exec())
            throw Exception(q.lastError().text());
        // Releases the statement before the commit, since some database drivers hold up or refuse
        // a commit while a query is active.
        q.finish();
        if (!db.commit())
            throw Exception(db.lastError().text());
    } catch (...) {
        // A failed commit ends here too. The rollback brings back the rows the DELETE removed, and
        // the bare throw passes the original error on.
        db.rollback();
        throw;
    }

    const QString arquivo = CaminhoLocal(ArquivoParametros);
    // The folder may not exist yet; mkpath also creates missing parents and accepts a folder that
    // is already there.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    TIniFile ini(ArquivoParametros);
    ini.WriteString(QStringLiteral("CONFIGURA"), QStringLiteral("LANCACAIXA"), cbxLancaCaixa->currentText() == kSim ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteString(QStringLiteral("CONFIGURA"), QStringLiteral("CRECEBER"), cbxContasReceber->currentText() == kSim ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteString(QStringLiteral("DADOS"), QStringLiteral("NUMEROECF"), numero);
    // Without blank or padding, unlike the name in ECF_CAIXA: number "7" gives "CAIXA7".
    ini.WriteString(QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), QStringLiteral("CAIXA") + numero);
    Dialogs::Informacao(QStringLiteral("Configurações Salvas com Sucesso..."));
}

void TFrmConfigPDV::Executa(void (TFrmConfigPDV::*Acao)())
{
    try {
        (this->*Acao)();
    } catch (...) {
        // Handled here because an exception must not travel back through Qt's signal and event
        // code.
        TAplicacao::MostraExcecao(std::current_exception());
    }
}
