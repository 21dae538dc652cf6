/*
 * Paints the start-up window and brings the local database's schema up to that of a reference
 * database. AtualizaBanco returns at once when VERSAO already holds the executable's version;
 * otherwise it compares the system tables of both databases and issues DDL for the differences in
 * tables, then views, then indexes. Each DDL group has its own transaction in ExecutaGrupo, and
 * its failure is noted by name while the work goes on; failed reads and failed single statements
 * raise Exception. The new version is written only when no name was noted. FDataModule and its
 * local connection must exist before AtualizaBanco is called.
 */
#include "USplash.h"

#include "BancoDados.h"
#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "Exception.h"
#include "Globais.h"
#include "Relogio.h"
#include "Textos.h"
#include "UDataModule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <map>

namespace {
// Loads imgSplash/<Nome> of the working folder into Imagem when the file exists.
void CarregaImagem(QLabel* Imagem, const QString& Nome)
{
    const QString arquivo = QDir::current().filePath(QStringLiteral("imgSplash/") + Nome);
    if (!QFileInfo::exists(arquivo))
        return;
    QPixmap p(arquivo);
    // An image that exists but cannot be decoded leaves the picture already in the label.
    if (!p.isNull())
        Imagem->setPixmap(p);
}

// Draws the background in code, so the window has one even without image files: a diagonal
// gradient with the two titles over it.
QPixmap FundoPadrao(QSize Tamanho)
{
    // A new QPixmap has undefined contents; the gradient covers its whole rectangle, so no
    // separate fill is needed.
    QPixmap p(Tamanho);
    QPainter pintor(&p);
    QLinearGradient g(0, 0, Tamanho.width(), Tamanho.height());
    g.setColorAt(0, QColor(0x4B, 0x2C, 0x6B));
    g.setColorAt(1, QColor(0xC9, 0xB8, 0xDE));
    pintor.fillRect(p.rect(), g);
    QFont f = pintor.font();
    f.setPointSize(34);
    f.setBold(true);
    pintor.setFont(f);
    pintor.setPen(Qt::white);
    pintor.drawText(QRect(24, 20, Tamanho.width() - 48, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PDV"));
    f.setPointSize(12);
    f.setBold(false);
    pintor.setFont(f);
    pintor.drawText(QRect(26, 96, Tamanho.width() - 48, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PAF-ECF"));
    return p;
}

// A database drum.
QPixmap DesenhoBanco()
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(0x2E, 0x1A, 0x47), 2));
    pintor.setBrush(QColor(0xF2, 0xC9, 0x4C));
    // Draws the three discs from the bottom up, so that each one overlaps the one below. For y =
    // 30 the body spans 30 to 40 and its lower curve 35 to 45; the borderless rectangle then wipes
    // out the lines that would cross the inside of the disc.
    for (int y : {30, 20, 10}) {
        pintor.drawRect(QRectF(8, y, 32, 10));
        pintor.drawEllipse(QRectF(8, y + 5, 32, 10));
        pintor.setPen(Qt::NoPen);
        pintor.drawRect(QRectF(9, y + 4, 30, 6));
        pintor.setPen(QPen(QColor(0x2E, 0x1A, 0x47), 2));
    }
    // The lid goes last, over the upper edge of the top disc.
    pintor.drawEllipse(QRectF(8, 5, 32, 10));
    return p;
}

// Creates one 48 by 48 status icon, hidden until some step shows it. The callers place them 60
// pixels apart, which leaves a gap of 12.
QLabel* Figura(QWidget* Pai, QStyle::StandardPixmap Icone, int X, int Y)
{
    QLabel* l = new QLabel(Pai);
    l->setPixmap(Pai->style()->standardIcon(Icone).pixmap(48, 48));
    l->setGeometry(X, Y, 48, 48);
    l->setAlignment(Qt::AlignCenter);
    l->hide();
    return l;
}
}  // namespace

// Builds a frameless window of fixed size with absolute positions, so each geometry below assumes
// 692 by 252. Pictures drawn in code go in first and image files replace them afterwards.
TFSplash::TFSplash(QWidget* Parent) : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FSplash"));
    setWindowTitle(QStringLiteral("PAF-ECF Bem vindo"));
    setFixedSize(692, 252);

    imgPrincipal = new QLabel(this);
    imgPrincipal->setGeometry(0, 0, 692, 252);
    imgPrincipal->setPixmap(FundoPadrao(size()));
    // Stretches whatever picture the label holds to the window, so imgPrincipal.jpg need not
    // measure exactly 692 by 252.
    imgPrincipal->setScaledContents(true);

    lbAviso = new QLabel(QStringLiteral("MENU FISCAL INACESSÍVEL NESTA TELA"), this);
    QFont negrito = lbAviso->font();
    negrito.setBold(true);
    negrito.setPointSize(11);
    lbAviso->setFont(negrito);
    lbAviso->setStyleSheet(QStringLiteral("color: red;"));
    lbAviso->setGeometry(300, 16, 380, 24);
    lbAviso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    imgBanco = Figura(this, QStyle::SP_DriveHDIcon, 24, 150);
    // Replaces the standard drive icon that Figura has just set; imgBanco.jpg, if present,
    // replaces this one in turn.
    imgBanco->setPixmap(DesenhoBanco());
    imgECF = Figura(this, QStyle::SP_ComputerIcon, 84, 150);
    imgTEF = Figura(this, QStyle::SP_DriveNetIcon, 144, 150);
    imgOperadoras = Figura(this, QStyle::SP_DialogApplyButton, 204, 150);

    lbMensagem = new QLabel(this);
    lbMensagem->setGeometry(24, 204, 644, 22);
    QFont mensagem = lbMensagem->font();
    mensagem.setPointSize(10);
    lbMensagem->setFont(mensagem);
    lbMensagem->setStyleSheet(QStringLiteral("color: #1E1030;"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(24, 228, 644, 14);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMinimum(0);
    // The bar stays out of sight until AtualizaBanco finds that an upgrade is due.
    ProgressBar1->hide();

    // These calls must follow the default pictures, since a missing file changes nothing and the
    // default has to be there already.
    CarregaImagem(imgPrincipal, QStringLiteral("imgPrincipal.jpg"));
    CarregaImagem(imgBanco, QStringLiteral("imgBanco.jpg"));
    CarregaImagem(imgECF, QStringLiteral("imgECF.jpg"));
    CarregaImagem(imgTEF, QStringLiteral("imgTEF.jpg"));
    CarregaImagem(imgOperadoras, QStringLiteral("imgOperadoras.jpg"));

    // There may be no primary screen, and then the window keeps its default position. On a 1024 by
    // 768 screen at the origin the centres are (511, 383) and (345, 125), so the window moves to
    // (166, 258).
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

TFSplash::~TFSplash()
{
    // Clears the global pointer only if it refers to this window, so destroying another instance
    // does not disturb it.
    if (FSplash == this)
        FSplash = nullptr;
}

// The events are processed before Dorme, otherwise the new text would not be painted until the
// pause was over. The database icon is shown after the pause and appears when events are next
// processed.
void TFSplash::Mensagem(const QString& Texto, bool MostraBanco)
{
    lbMensagem->setText(Texto);
    QCoreApplication::processEvents();
    Dorme(500);
    if (MostraBanco)
        imgBanco->show();
}

// Translates a type name from Firebird's RDB$TYPES into the type text of an ALTER or CREATE
// statement. An empty answer means there is nothing to run for the column, and AtualizaTabela
// skips it without counting a failure. The reason matters because defaults and collation are given
// just to new columns.
QString TipoColunaAtualizacao(const QString& Tipo, int Tamanho, int Precisao, int Decimais, TMotivoTipoColuna Motivo)
{
    // Tamanho comes from RDB$FIELD_LENGTH, which counts bytes. WIN1252 uses one byte per
    // character, so the number serves directly as the VARCHAR length.
    const QString varchar = QStringLiteral("VARCHAR(%1)  character set WIN1252").arg(Tamanho);
    if (Tipo == QLatin1String("LONG") && Decimais == 0)
        return QStringLiteral("INTEGER");
    // Firebird keeps DECIMAL columns as scaled integers: an INT64 with precision 15 and 2 decimals
    // becomes DECIMAL(15,2). An INT64 without decimals matches no case and gives the empty answer.
    if ((Tipo == QLatin1String("LONG") || Tipo == QLatin1String("INT64")) && Decimais > 0)
        return QStringLiteral("DECIMAL(%1,%2)").arg(Precisao).arg(Decimais);
    // Sub-type 1 is Firebird's text blob.
    if (Tipo == QLatin1String("BLOB"))
        return QStringLiteral("BLOB SUB_TYPE 1");
    if (Tipo == QLatin1String("DATE"))
        return QStringLiteral("DATE");
    if (Tipo == QLatin1String("VARYING") || Tipo == QLatin1String("TEXT")) {
        if (Motivo == mtColunaNova)
            return varchar + QStringLiteral(" collate WIN_PTBR");
        // TEXT is Firebird's name for CHAR. A difference of size alone is left as it is, while a
        // difference of type turns the local column into VARCHAR.
        return Tipo == QLatin1String("TEXT") && Motivo == mtTamanhoDifere ? QString() : varchar;
    }
    if (Tipo == QLatin1String("DOUBLE")) {
        if (Motivo == mtColunaNova)
            return QStringLiteral("DOUBLE PRECISION DEFAULT 0.0");
        // A DOUBLE has a fixed size, so a size difference comes together with a type difference
        // and is dealt with under that reason.
        return Motivo == mtTipoDifere ? QStringLiteral("DOUBLE PRECISION") : QString();
    }
    return QString();
}

namespace {

// One column of a table as the Firebird system tables describe it.
struct TColunaBanco {
    QString Campo;
    QString Tipo;
    int Tamanho = 0;
    // Firebird stores the scale as a negative power of ten: -2 means two decimals. AtualizaTabela
    // turns the sign round before asking for the type.
    int Escala = 0;
    int Precisao = 0;
};

// Never returns, so callers can treat the query as good on the line after it. Banco completes the
// message, as "local" or "de atualização".
[[noreturn]] void FalhaLeitura(const QSqlQuery& Q, const QString& Banco)
{
    throw Exception(QStringLiteral("Não foi possível ler o banco de dados %1: %2").arg(Banco, Q.lastError().text()));
}

// The columns of Tabela in field position order; empty when the table does not exist.
QList<TColunaBanco> LeColunas(QSqlDatabase Db, const QString& Tabela, const QString& Banco)
{
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    // A column's type is not in RDB$RELATION_FIELDS but in the domain its RDB$FIELD_SOURCE names,
    // hence the join to RDB$FIELDS. RDB$TYPES then turns the numeric type code into a name such as
    // LONG or VARYING.
    if (!q.prepare(QStringLiteral(
            "SELECT RF.RDB$FIELD_NAME, T.RDB$TYPE_NAME, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = F.RDB$FIELD_TYPE "
            "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION")))
        FalhaLeitura(q, Banco);
    q.addBindValue(Tabela);
    if (!q.exec() || q.lastError().isValid())
        FalhaLeitura(q, Banco);
    QList<TColunaBanco> colunas;
    while (q.next()) {
        TColunaBanco c;
        // System-table names can come padded with blanks; untrimmed, they would fail the
        // comparison with "ID" and the identifier check.
        c.Campo = TrimRight(q.value(0).toString());
        c.Tipo = TrimRight(q.value(1).toString());
        c.Tamanho = q.value(2).toInt();
        c.Escala = q.value(3).toInt();
        // Types without a precision have a null here, which toInt reads as 0.
        c.Precisao = q.value(4).toInt();
        colunas << c;
    }
    return colunas;
}

// One statement of a group; an error of an Opcional statement is ignored.
struct TComandoGrupo {
    QString Sql;
    bool Opcional = false;
};

// Runs the statements in a transaction of their own; any error of a statement that
// is not optional, or of the commit, rolls the group back and the work goes on. False
// when the group was rolled back.
bool ExecutaGrupo(QSqlDatabase Db, const QList<TComandoGrupo>& Comandos)
{
    // Without a transaction of its own the group must not run at all, as its statements could not
    // be undone together.
    if (!Db.transaction())
        return false;
    bool ok = true;
    for (const TComandoGrupo& c : Comandos) {
        // The query lives inside the loop, so each statement is released before the commit below.
        QSqlQuery q(Db);
        if ((!q.exec(c.Sql) || q.lastError().isValid()) && !c.Opcional) {
            ok = false;
            break;
        }
    }
    QCoreApplication::processEvents();
    // Firebird carries out much of its DDL at commit, so a statement that ran without error can
    // still fail here. That is why a failed commit also rolls back and answers false.
    if (!ok || !Db.commit()) {
        Db.rollback();
        return false;
    }
    return true;
}

// A name read from a database, written into DDL: a plain identifier only, quoted (so
// Firebird takes it exactly as stored).
QString Nome(const QString& Identificador) { return u'"' + Identificador + u'"'; }

// Runs one statement of the upgrade's own steps on the local database; raises on failure.
void ExecutaLocal(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {})
{
    // Unlike ExecutaGrupo it opens no transaction and raises on error, so a failure ends the
    // upgrade instead of being noted. Values fill the question marks of Sql in order.
    QSqlQuery q(Db);
    bool ok = q.prepare(Sql);
    for (const QVariant& v : Valores)
        q.addBindValue(v);
    ok = ok && q.exec() && !q.lastError().isValid();
    if (!ok)
        throw Exception(QStringLiteral("Falha ao atualizar o banco de dados: %1\n%2").arg(q.lastError().text(), Sql));
}

// Brings the local table T up to the reference's columns; false when a group failed
// (or a column name is not a plain identifier: nothing of the table is then changed).
bool AtualizaTabela(QSqlDatabase Local, QSqlDatabase Referencia, const QString& T)
{
    const QList<TColunaBanco> referencia = LeColunas(Referencia, T, QStringLiteral("de atualização"));
    const QList<TColunaBanco> locais = LeColunas(Local, T, QStringLiteral("local"));
    // A table with no columns in the system tables is one that does not exist, so it has to be
    // created.
    const bool existe = !locais.isEmpty();
    for (const TColunaBanco& c : referencia)
        if (!BancoDados::IdentificadorSimples(c.Campo)) {
            qWarning("Atualização do banco: coluna recusada em %s: \"%s\"", qUtf8Printable(T), qUtf8Printable(c.Campo));
            return false;
        }
    // Each group below is written to the left of "&& ok" so that it still runs after an earlier
    // one failed; the other way round, one failure would skip all the remaining columns.
    bool ok = true;
    for (qsizetype i = 0; i < referencia.size(); ++i) {
        const TColunaBanco& c = referencia[i];
        const int d = -c.Escala;
        const TColunaBanco* local = nullptr;
        for (const TColunaBanco& l : locais)
            if (l.Campo == c.Campo)
                local = &l;
        if (local) {
            const QString altera = QStringLiteral("ALTER TABLE ") + Nome(T) + QStringLiteral(" ALTER COLUMN ") +
                                   Nome(c.Campo) + QStringLiteral(" TYPE ");
            // The test is for different, not for larger: a reference VARCHAR of 60 over a local
            // one of 40 gives VARCHAR(60), and a shorter reference issues an ALTER too. If the
            // engine refuses it, the table counts as failed.
            if (c.Tamanho != local->Tamanho) {
                const QString tipo = TipoColunaAtualizacao(c.Tipo, c.Tamanho, c.Precisao, d, mtTamanhoDifere);
                if (!tipo.isEmpty())
                    ok = ExecutaGrupo(Local, {{altera + tipo}}) && ok;
            }
            // Checked separately from the size, so a column that differs in both can go through
            // two ALTER statements, the size first.
            if (c.Tipo != local->Tipo) {
                const QString tipo = TipoColunaAtualizacao(c.Tipo, c.Tamanho, c.Precisao, d, mtTipoDifere);
                if (!tipo.isEmpty())
                    ok = ExecutaGrupo(Local, {{altera + tipo}}) && ok;
            }
            continue;
        }
        const QString tipo = TipoColunaAtualizacao(c.Tipo, c.Tamanho, c.Precisao, d, mtColunaNova);
        if (tipo.isEmpty())
            continue;
        // The first column creates a missing table and the later ones are added to it, so by i = 1
        // the ADD form applies even though existe is still false.
        if (existe || i > 0) {
            ok = ExecutaGrupo(Local, {{QStringLiteral("ALTER TABLE ") + Nome(T) + QStringLiteral(" ADD ") + Nome(c.Campo) +
                                       u' ' + tipo}}) &&
                 ok;
        } else if (c.Campo == QLatin1String("ID")) {
            // A table that starts with ID gets its key, generator and trigger in one group, all or
            // nothing. The DROP is optional because normally there is no leftover generator, and
            // its error must not undo the rest. For a table TBX the names are TBX_ID_GEN7 and
            // BI_TBX_ID; the trigger numbers a row only when ID arrives null. Its ending in ID
            // also spares it when AtualizaBanco drops triggers.
            const QString gerador = Nome(T + QStringLiteral("_ID_GEN7"));
            ok = ExecutaGrupo(Local,
                              {{QStringLiteral("DROP GENERATOR ") + gerador, true},
                               {QStringLiteral("CREATE TABLE ") + Nome(T) + QStringLiteral(" (") + Nome(c.Campo) + u' ' +
                                tipo + QStringLiteral(" NOT NULL)")},
                               {QStringLiteral("ALTER TABLE ") + Nome(T) + QStringLiteral(" ADD PRIMARY KEY (") +
                                Nome(c.Campo) + u')'},
                               {QStringLiteral("CREATE GENERATOR ") + gerador},
                               {QStringLiteral(" CREATE TRIGGER ") + Nome(QStringLiteral("BI_") + T + QStringLiteral("_ID")) +
                                QStringLiteral(" FOR ") + Nome(T) + QStringLiteral(" ACTIVE BEFORE INSERT POSITION 0") +
                                QStringLiteral(" AS") + QStringLiteral(" BEGIN") +
                                QStringLiteral("   IF (NEW.ID IS NULL) THEN") + QStringLiteral("       NEW.ID = GEN_ID(") +
                                gerador + QStringLiteral(", 1);") + QStringLiteral(" END")}}) &&
                 ok;
        } else {
            // A first column with another name creates a plain table, with no key, generator or
            // trigger.
            ok = ExecutaGrupo(Local, {{QStringLiteral("CREATE TABLE ") + Nome(T) + QStringLiteral(" (") + Nome(c.Campo) +
                                       u' ' + tipo + u')'}}) &&
                 ok;
        }
    }
    return ok;
}

// A view of a database: its column names and its source, as the engine keeps them.
struct TVisaoBanco {
    QStringList Colunas;
    QString Fonte;
};

// Maps view names to definitions. RDB$VIEW_BLR is filled in for views and null for tables, and the
// flag leaves out the engine's own views.
std::map<QString, TVisaoBanco> LeVisoes(QSqlDatabase Db, const QString& Banco)
{
    std::map<QString, TVisaoBanco> visoes;
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT RDB$RELATION_NAME, RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL "
                               "and coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by RDB$RELATION_NAME")) ||
        q.lastError().isValid())
        FalhaLeitura(q, Banco);
    // The source is trimmed so that blanks or line breaks around it do not make two equal views
    // look different.
    while (q.next())
        visoes[TrimRight(q.value(0).toString())].Fonte = q.value(1).toString().trimmed();
    // The columns are read in a second pass, once the first result has been read to its end,
    // because LeColunas runs a query of its own for each view.
    for (auto& [nome, visao] : visoes)
        for (const TColunaBanco& c : LeColunas(Db, nome, Banco))
            visao.Colunas << c.Campo;
    return visoes;
}

// Brings the local views to the reference's definitions: a view that is missing or
// differs is created or altered from the reference's source. A view that depends on
// another one may fail before that one is done, so the failures are tried again while
// a pass makes progress. Answers the views that could not be brought up.
QStringList AtualizaVisoes(QSqlDatabase Local, QSqlDatabase Referencia)
{
    const std::map<QString, TVisaoBanco> referencia = LeVisoes(Referencia, QStringLiteral("de atualização"));
    const std::map<QString, TVisaoBanco> locais = LeVisoes(Local, QStringLiteral("local"));
    QStringList pendentes;
    for (const auto& [nome, visao] : referencia) {
        // The column names are compared as well as the source, since RDB$VIEW_SOURCE holds the
        // SELECT without the column list of the CREATE.
        auto local = locais.find(nome);
        if (local != locais.end() && local->second.Fonte == visao.Fonte && local->second.Colunas == visao.Colunas)
            continue;
        bool simples = BancoDados::IdentificadorSimples(nome);
        for (const QString& c : visao.Colunas)
            simples = simples && BancoDados::IdentificadorSimples(c);
        if (!simples) {
            qWarning("Atualização do banco: visão recusada: \"%s\"", qUtf8Printable(nome));
            // Returns during the collecting pass, before any view has been altered, so one refused
            // name leaves all the local views as they were.
            return {nome};
        }
        pendentes << nome;
    }
    // Views are tried in name order. If A uses B and both are missing, the first pass fails on A
    // and creates B, and the second creates A.
    while (!pendentes.isEmpty()) {
        QStringList falhas;
        for (const QString& nome : pendentes) {
            const TVisaoBanco& visao = referencia.at(nome);
            QStringList colunas;
            for (const QString& c : visao.Colunas)
                colunas << Nome(c);
            const QString sql = QStringLiteral("CREATE OR ALTER VIEW ") + Nome(nome) + QStringLiteral(" (") +
                                colunas.join(QStringLiteral(", ")) + QStringLiteral(") AS ") + visao.Fonte;
            if (!ExecutaGrupo(Local, {{sql}}))
                falhas << nome;
        }
        // No view succeeded in this pass, so another would fail the same way. As any success
        // shortens the list, the loop always ends.
        if (falhas.size() == pendentes.size())
            return falhas;
        pendentes = falhas;
    }
    return {};
}

// An index of the program's own (not one the engine makes for a key), as the system
// tables describe it.
struct TIndiceBanco {
    QString Tabela;
    bool Unico = false;
    bool Descendente = false;
    QStringList Colunas;
};

// Leaves out expression indexes, which have no column list to rebuild, and those that belong to a
// constraint, which the engine creates with the key itself.
std::map<QString, TIndiceBanco> LeIndices(QSqlDatabase Db, const QString& Banco)
{
    std::map<QString, TIndiceBanco> indices;
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, I.RDB$UNIQUE_FLAG, I.RDB$INDEX_TYPE, S.RDB$FIELD_NAME "
            "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
            "WHERE coalesce(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$EXPRESSION_BLR IS NULL AND NOT EXISTS "
            "(SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
            "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION")) ||
        q.lastError().isValid())
        FalhaLeitura(q, Banco);
    while (q.next()) {
        // The query gives one row per indexed column, ordered by position, so the rows of one
        // index meet in the same entry: the first creates it and each adds its column to Colunas.
        TIndiceBanco& i = indices[TrimRight(q.value(0).toString())];
        i.Tabela = TrimRight(q.value(1).toString());
        i.Unico = q.value(2).toInt() == 1;
        // In Firebird 1 means descending; 0 and null both read as 0 here and mean ascending.
        i.Descendente = q.value(3).toInt() == 1;
        i.Colunas << TrimRight(q.value(4).toString());
    }
    return indices;
}

// Creates the reference's indexes that the local database lacks (by name). Answers
// those that could not be created.
QStringList AtualizaIndices(QSqlDatabase Local, QSqlDatabase Referencia)
{
    const std::map<QString, TIndiceBanco> locais = LeIndices(Local, QStringLiteral("local"));
    QStringList falhas;
    for (const auto& [nome, indice] : LeIndices(Referencia, QStringLiteral("de atualização"))) {
        // Only the name is compared: an index that exists locally under the same name is kept even
        // if its columns differ.
        if (locais.count(nome))
            continue;
        bool simples = BancoDados::IdentificadorSimples(nome) && BancoDados::IdentificadorSimples(indice.Tabela);
        QStringList colunas;
        for (const QString& c : indice.Colunas) {
            simples = simples && BancoDados::IdentificadorSimples(c);
            colunas << Nome(c);
        }
        if (!simples) {
            qWarning("Atualização do banco: índice recusado: \"%s\"", qUtf8Printable(nome));
            falhas << nome;
            // A refused index skips just itself, whereas a refused view name stops all the views.
            continue;
        }
        const QString sql = QStringLiteral("CREATE ") + (indice.Unico ? QStringLiteral("UNIQUE ") : QString()) +
                            (indice.Descendente ? QStringLiteral("DESCENDING ") : QString()) + QStringLiteral("INDEX ") +
                            Nome(nome) + QStringLiteral(" ON ") + Nome(indice.Tabela) + QStringLiteral(" (") +
                            colunas.join(QStringLiteral(", ")) + u')';
        // A unique index fails here when the local data already holds duplicates, and its name
        // then keeps the version from being written.
        if (!ExecutaGrupo(Local, {{sql}}))
            falhas << nome;
    }
    return falhas;
}

}  // namespace

// Upgrades the local database when its recorded version is not the executable's. It runs on the
// GUI thread, so events are processed between steps to keep the window painted. Exceptions from
// reads and single statements leave it before the version is written, so the next start begins the
// comparison again; groups already committed stay and are then found equal.
void TFSplash::AtualizaBanco()
{
    // Whatever happens, the reference database is closed and the bar hidden at the end.
    struct TFinal {
        QProgressBar* Barra;
        ~TFinal()
        {
            // This destructor runs on the early return and on exceptions as well, hence the test
            // for a missing data module.
            if (FDataModule)
                FDataModule->ConexaoExt().close();
            Barra->hide();
        }
    } final{ProgressBar1};

    QSqlDatabase local = FDataModule->Conexao();
    const QString versao = Biblioteca::VersaoExecutavel();
    QStringList falhas;  // tables whose upgrade failed
    {
        // The block ends the query's life before any DDL, so no open statement on VERSAO remains
        // while the schema changes.
        QSqlQuery q(local);
        q.setForwardOnly(true);
        // A read that fails also asks for the upgrade.
        if (q.exec(QStringLiteral("SELECT VBANCO FROM VERSAO")) && !q.lastError().isValid() && q.next() &&
            q.value(0).toString() == versao)
            return;
    }

    // The comparison reads Firebird's system tables: a MySQL local database keeps its schema.
    if (FDataModule->BancoPAF != QLatin1String("MYSQL")) {
        // The reference database is opened only for an upgrade: a start on the current
        // version does not pay for a third attachment.
        FDataModule->ConectaBcoMaster();
        QSqlDatabase referencia = FDataModule->ConexaoExt();
        if (!referencia.isOpen())
            throw Exception(QStringLiteral("Não foi possível conectar ao banco de dados de atualização \"%1\".")
                                .arg(CaminhoLocal(TFDataModule::ArquivoBancoMaster)));
        ProgressBar1->setMinimum(0);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        QStringList tabelas;
        {
            QSqlQuery q(referencia);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT count(RDB$RELATION_NAME) AS TOTAL FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL "
                                       "and rdb$system_flag = 0")) ||
                q.lastError().isValid() || !q.next())
                FalhaLeitura(q, QStringLiteral("de atualização"));
            // The count uses the same conditions as the list of names below, so one step per table
            // takes the bar exactly to its end.
            ProgressBar1->setMaximum(q.value(0).toInt());
            if (!q.exec(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL and "
                                       "rdb$system_flag = 0  order by rdb$relation_name")) ||
                q.lastError().isValid())
                FalhaLeitura(q, QStringLiteral("de atualização"));
            // The names are gathered first, which lets all of them be checked and the query be
            // released before the first table is altered.
            while (q.next())
                tabelas << TrimRight(q.value(0).toString());
        }
        // Every name is checked before any DDL runs: one that is no plain identifier
        // stops the upgrade.
        for (const QString& tabela : tabelas)
            if (!BancoDados::IdentificadorSimples(tabela))
                throw Exception(QStringLiteral("Nome de tabela inválido no banco de dados de atualização: \"%1\"").arg(tabela));
        for (const QString& tabela : tabelas) {
            Dorme(45);
            lbMensagem->setText(QStringLiteral("Atualizando Banco de Dados: ") + tabela.toLower());
            QCoreApplication::processEvents();
            // A failed table is noted and the loop goes on, so one bad table does not hold back
            // the others.
            if (!AtualizaTabela(local, referencia, tabela))
                falhas << tabela;
            QCoreApplication::processEvents();
            ProgressBar1->setValue(ProgressBar1->value() + 1);
        }

        // Views and indexes come after the tables because they may refer to columns that were
        // added just now.
        falhas << AtualizaVisoes(local, referencia);
        falhas << AtualizaIndices(local, referencia);

        // Stale triggers of the invoice items (the generated-ID triggers end in "ID";
        // the engine's own triggers of constraints are not the program's to drop).
        QStringList gatilhos;
        {
            // The trigger names go into a list first, so that the reading query is closed before
            // the DROP statements run.
            QSqlQuery q(local);
            q.setForwardOnly(true);
            if (!q.prepare(QStringLiteral("select RDB$TRIGGER_NAME from rdb$triggers WHERE RDB$RELATION_NAME = ? and "
                                          "coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
                FalhaLeitura(q, QStringLiteral("local"));
            q.addBindValue(QStringLiteral("TBITENSNOTAFISCAL"));
            if (!q.exec() || q.lastError().isValid())
                FalhaLeitura(q, QStringLiteral("local"));
            while (q.next())
                gatilhos << TrimRight(q.value(0).toString());
        }
        for (const QString& gatilho : gatilhos)
            if (!gatilho.endsWith(QLatin1String("ID"))) {
                if (!BancoDados::IdentificadorSimples(gatilho))
                    throw Exception(QStringLiteral("Nome de gatilho inválido no banco de dados local: \"%1\"").arg(gatilho));
                // A DROP that fails raises, unlike the groups above, and the version stays
                // unwritten.
                ExecutaLocal(local, QStringLiteral("DROP TRIGGER ") + Nome(gatilho));
            }
    }

    // The version, once every table is done; a group that failed leaves it as it was,
    // so that the next start tries again.
    if (!falhas.isEmpty()) {
        // The names may be of tables, views or indexes, as all three steps add to the same list.
        const QString texto = QStringLiteral("Falha ao atualizar as tabelas: ") + falhas.join(QStringLiteral(", "));
        qWarning("Atualização do banco: %s", qUtf8Printable(texto));
        lbMensagem->setText(texto);
        QCoreApplication::processEvents();
    } else {
        QSqlQuery q(local);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM VERSAO")) || q.lastError().isValid() || !q.next())
            FalhaLeitura(q, QStringLiteral("local"));
        // The UPDATE has no where clause and would change nothing in an empty table, so the first
        // record has to be inserted instead. A MySQL database comes here directly with no
        // failures, and its version is recorded too.
        const bool temLinha = q.value(0).toInt() > 0;
        // Releases the SELECT on VERSAO before the same table is written.
        q.finish();
        ExecutaLocal(local, temLinha ? QStringLiteral("UPDATE VERSAO SET VBANCO=?") : QStringLiteral("INSERT INTO VERSAO (VBANCO) VALUES (?)"),
                     {versao});
    }

    // The screen layout tables, when the update brought their scripts.
    const struct {
        const char* Arquivo;
        const char* Tabela;
    } layouts[] = {{"C:\\QuellvarPDV\\imgLayout\\ecf_resolucao.sql", "ECF_RESOLUCAO"},
                   {"C:\\QuellvarPDV\\imgLayout\\ECF_POSICAO.sql", "ECF_POSICAO_COMPONENTES"}};
    // Reached after an upgrade with failures too, but not when the version was already current,
    // because of the early return.
    for (const auto& l : layouts) {
        const QString arquivo = QString::fromLatin1(l.Arquivo);
        if (!QFileInfo::exists(CaminhoLocal(arquivo)))
            continue;
        // The old rows are deleted only once the script is known to exist; otherwise the table
        // would be left empty with nothing to fill it.
        ExecutaLocal(local, QStringLiteral("DELETE FROM ") + QLatin1String(l.Tabela));
        Biblioteca::ExecutaScriptSql(arquivo);
    }
}
