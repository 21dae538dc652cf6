// The two engines' schemas built from db/ must describe the same database: the same
// tables and views, columns, nullability and kind of type, the same triggers, and a
// tamper-mark trigger (before insert and before update) on every table with
// HASH_INCREMENTO. When this fails, the message lists every difference: add the
// missing table, column or trigger to the other engine's script in db/.

#include "BancoTeste.h"
#include "ImpressaoQt.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <map>
#include <set>

namespace {

// Tipo uses one vocabulary for both engines, so TipoFirebird and TipoMysql results can be compared
// as plain text.
struct TColuna {
    bool NotNull = false;
    QString Tipo;  // inteiro, decimal, flutuante, texto, data, hora, datahora, binario, logico
};

// Keys are upper-case names, so the engines' letter case does not count as a difference. Gatilhos
// holds phase and action, not trigger names: two triggers for the same event on one table count as
// one entry.
struct TTabela {
    bool Visao = false;
    std::map<QString, TColuna> Colunas;
    std::set<QString> Gatilhos;  // "BEFORE INSERT", "AFTER UPDATE" ...
};

using TCatalogo = std::map<QString, TTabela>;

// A query that fails marks the test as failed but is still returned; its next() gives false, so
// callers read no rows and carry on.
QSqlQuery Consulta(QSqlDatabase Db, const QString& Sql)
{
    QSqlQuery q(Db);
    if (!q.exec(Sql))
        ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

QString TipoFirebird(int Tipo, int SubTipo, int Escala)
{
    switch (Tipo) {
    case 7:
    case 8:
    case 16:
    case 26:
        // Firebird stores NUMERIC and DECIMAL in integer types: a negative scale or a subtype of 1
        // or 2 tells them apart. Type 8 with scale -2 is "decimal"; with scale 0 and subtype 0 it
        // is "inteiro".
        return Escala < 0 || SubTipo == 1 || SubTipo == 2 ? "decimal" : "inteiro";
    case 10:
    case 27:
        return Escala < 0 ? "decimal" : "flutuante";
    case 14:
    case 37:
    case 40:
        return "texto";
    case 261:
        return SubTipo == 1 ? "texto" : "binario";
    case 12:
        return "data";
    case 13:
        return "hora";
    case 35:
        return "datahora";
    case 23:
        return "logico";
    }
    // An unlisted code keeps its number in the text, which equals no MySQL kind, so the column is
    // listed as a difference instead of passing unnoticed.
    return QString("tipo %1").arg(Tipo);
}

QString TipoMysql(const QString& Tipo, const QString& TipoColuna)
{
    const QString t = Tipo.toLower();
    // DATA_TYPE has no width, so this looks at COLUMN_TYPE, and it must come before the integer
    // list, which also contains tinyint. "tinyint(1)" becomes "logico", "tinyint(4)" falls through
    // to "inteiro".
    if (t == "tinyint" && TipoColuna.toLower().startsWith("tinyint(1)"))
        return "logico";
    if (QStringList{"int", "integer", "smallint", "bigint", "mediumint", "tinyint"}.contains(t))
        return "inteiro";
    if (t == "decimal" || t == "numeric")
        return "decimal";
    if (t == "float" || t == "double" || t == "real")
        return "flutuante";
    if (QStringList{"char", "varchar", "text", "tinytext", "mediumtext", "longtext", "enum", "set"}.contains(t))
        return "texto";
    if (t == "date")
        return "data";
    if (t == "time")
        return "hora";
    if (t == "datetime" || t == "timestamp")
        return "datahora";
    if (t == "bit")
        return "logico";
    // A type not listed comes back under its own name, "json" for instance, so it differs from the
    // Firebird kind and is reported.
    return t.contains("blob") || t.contains("binary") ? "binario" : t;
}

TCatalogo CatalogoFirebird(QSqlDatabase Db)
{
    TCatalogo c;
    // One row per column, views included. Names are trimmed because the system tables may pad them
    // with blanks. NOT NULL may be set on the column or on the domain behind it, hence the
    // coalesce over both flags.
    QSqlQuery q = Consulta(Db,
                           "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), "
                           "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), f.RDB$FIELD_TYPE, "
                           "coalesce(f.RDB$FIELD_SUB_TYPE, 0), coalesce(f.RDB$FIELD_SCALE, 0), "
                           "iif(r.RDB$VIEW_BLR is null, 0, 1) from RDB$RELATION_FIELDS rf "
                           "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                           "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                           "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0");
    while (q.next()) {
        // The first column of a table creates its entry; later rows find it and set the same Visao
        // again.
        TTabela& t = c[q.value(0).toString().toUpper()];
        t.Visao = q.value(6).toInt() == 1;
        t.Colunas[q.value(1).toString().toUpper()] = {q.value(2).toInt() == 1,
                                                       TipoFirebird(q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt())};
    }
    // Triggers on database events belong to no relation and are left out, as there is no table to
    // file them under.
    q = Consulta(Db, "select trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE from RDB$TRIGGERS "
                     "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$RELATION_NAME is not null");
    while (q.next()) {
        // Type + 1: the lowest bit the phase (0 before), then two bits per action
        // (1 insert, 2 update, 3 delete).
        const int codigo = q.value(1).toInt() + 1;
        const QString fase = (codigo & 1) ? "AFTER " : "BEFORE ";
        static const char* const acoes[] = {"", "INSERT", "UPDATE", "DELETE"};
        // Type 1 gives codigo 2: even, so BEFORE, and resto 1 is INSERT. Type 17 gives 18: BEFORE,
        // resto 9, whose low bits 1 are INSERT; shifted it is 2, UPDATE. One trigger for both
        // actions thus makes two entries, matching MySQL, where each event needs its own trigger.
        for (int resto = codigo >> 1; resto; resto >>= 2)
            c[q.value(0).toString().toUpper()].Gatilhos.insert(fase + acoes[resto & 3]);
    }
    return c;
}

TCatalogo CatalogoMysql(QSqlDatabase Db)
{
    TCatalogo c;
    // This pass comes from TABLES because COLUMNS lists the columns of views too without saying
    // which relations are views. database() limits the reading to the schema of the connection.
    QSqlQuery q = Consulta(Db, "select upper(TABLE_NAME), TABLE_TYPE from information_schema.TABLES "
                               "where TABLE_SCHEMA = database()");
    while (q.next())
        c[q.value(0).toString()].Visao = q.value(1).toString() == "VIEW";
    q = Consulta(Db, "select upper(TABLE_NAME), upper(COLUMN_NAME), IS_NULLABLE, DATA_TYPE, COLUMN_TYPE "
                     "from information_schema.COLUMNS where TABLE_SCHEMA = database()");
    while (q.next())
        c[q.value(0).toString()].Colunas[q.value(1).toString()] = {q.value(2).toString() == "NO",
                                                                   TipoMysql(q.value(3).toString(), q.value(4).toString())};
    // Each row has one timing and one event, so joining them with a blank gives the same texts as
    // the Firebird side, such as "BEFORE INSERT".
    q = Consulta(Db, "select upper(EVENT_OBJECT_TABLE), ACTION_TIMING, EVENT_MANIPULATION from information_schema.TRIGGERS "
                     "where TRIGGER_SCHEMA = database()");
    while (q.next())
        c[q.value(0).toString()].Gatilhos.insert(q.value(1).toString() + " " + q.value(2).toString());
    return c;
}

// R01 is kept outside the program (its HASH_INCREMENTO is written there): no mark.
bool MarcaPropria(const QString& Tabela, const TTabela& T)
{
    return T.Colunas.count("HASH_INCREMENTO") && !T.Visao && Tabela != "R01";
}

// Every difference between the catalogs, one a line. Views are compared by their
// columns' names alone (their types come from expressions each engine types its way).
QStringList Diferencas(const TCatalogo& Firebird, const TCatalogo& Mysql)
{
    QStringList d;
    // Each catalog is checked by itself, because a mark trigger missing from both engines would
    // leave equal trigger sets and the comparison below would find nothing.
    auto marca = [&d](const char* Motor, const TCatalogo& C) {
        for (const auto& [nome, t] : C)
            if (MarcaPropria(nome, t))
                for (const char* g : {"BEFORE INSERT", "BEFORE UPDATE"})
                    if (!t.Gatilhos.count(g))
                        d << QString("%1: %2 tem HASH_INCREMENTO sem gatilho de marca %3").arg(Motor, nome, g);
    };
    marca("Firebird", Firebird);
    marca("MySQL", Mysql);
    // Catches what only Firebird has; the loop after it walks the MySQL tables and covers
    // everything else.
    for (const auto& [nome, t] : Firebird)
        if (!Mysql.count(nome))
            d << QString("%1 %2 só no Firebird").arg(t.Visao ? "visão" : "tabela", nome);
    for (const auto& [nome, t] : Mysql) {
        auto fb = Firebird.find(nome);
        if (fb == Firebird.end()) {
            d << QString("%1 %2 só no MySQL").arg(t.Visao ? "visão" : "tabela", nome);
            continue;
        }
        // No continue here: columns and triggers of such a pair are still compared, and the MySQL
        // side's Visao decides whether types count.
        if (fb->second.Visao != t.Visao)
            d << QString("%1: visão num banco e tabela no outro").arg(nome);
        for (const auto& [coluna, c] : fb->second.Colunas)
            if (!t.Colunas.count(coluna))
                d << QString("coluna %1.%2 só no Firebird").arg(nome, coluna);
        for (const auto& [coluna, c] : t.Colunas) {
            auto f = fb->second.Colunas.find(coluna);
            if (f == fb->second.Colunas.end()) {
                d << QString("coluna %1.%2 só no MySQL").arg(nome, coluna);
                continue;
            }
            if (t.Visao)
                continue;
            if (f->second.Tipo != c.Tipo)
                d << QString("coluna %1.%2: %3 no Firebird, %4 no MySQL").arg(nome, coluna, f->second.Tipo, c.Tipo);
            // The flags differ, so exactly one is true, and the MySQL one is enough to name the
            // engine that has NOT NULL.
            if (f->second.NotNull != c.NotNull)
                d << QString("coluna %1.%2: NOT NULL só no %3").arg(nome, coluna, c.NotNull ? "MySQL" : "Firebird");
        }
        // Both sides are ordered sets, so the order in which triggers were read does not matter
        // and the two printed lists are easy to compare.
        if (fb->second.Gatilhos != t.Gatilhos) {
            auto lista = [](const std::set<QString>& G) { return QStringList(G.begin(), G.end()).join(", "); };
            d << QString("%1: gatilhos %2 no Firebird, %3 no MySQL").arg(nome, lista(fb->second.Gatilhos), lista(t.Gatilhos));
        }
    }
    return d;
}

// Both engines' databases of one kind, built from db/ without the starter data.
class EsquemaMysql : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // An exception while opening becomes a fatal failure, on which GoogleTest skips the test
        // body but still calls TearDown.
        try {
            Firebird = BancoTeste::Abre(BancoDados::bdFirebird, GetParam(), "EsquemaFirebird");
            Mysql = BancoTeste::Abre(BancoDados::bdMySQL, GetParam(), "EsquemaMysql");
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }
    void TearDown() override
    {
        // These members are copies that keep the connections in use, so they are emptied before
        // the connections are closed by name.
        Firebird = Mysql = QSqlDatabase();
        BancoTeste::Fecha("EsquemaFirebird");
        BancoTeste::Fecha("EsquemaMysql");
    }
    QSqlDatabase Firebird;
    QSqlDatabase Mysql;
};

TEST_P(EsquemaMysql, OsDoisBancosDescrevemOMesmoEsquema)
{
    const TCatalogo firebird = CatalogoFirebird(Firebird);
    // Two empty catalogs would have no differences, so a reading that finds nothing must fail
    // here.
    EXPECT_FALSE(firebird.empty());
    EXPECT_EQ(Diferencas(firebird, CatalogoMysql(Mysql)), QStringList())
        << "os scripts de db/firebird/" << GetParam() << " e db/mysql/" << GetParam() << " divergem";
}

TEST_P(EsquemaMysql, MudancaEmUmSoBancoEApontada)
{
    // The first table by name; the text is copied out before the temporary catalog is destroyed.
    // Both databases are changed below, so the catalogs are read again before comparing.
    const QString tabela = CatalogoFirebird(Firebird).begin()->first;
    Consulta(Firebird, "alter table " + tabela + " add SO_NO_FIREBIRD integer");
    Consulta(Mysql, "alter table " + tabela + " add SO_NO_MYSQL varchar(3) not null default ''");
    // Created without triggers, so it must appear twice over: as a table only MySQL has and as a
    // marked table lacking its mark triggers.
    Consulta(Mysql, "create table SO_NO_MYSQL (ID integer not null, HASH_INCREMENTO integer, primary key (ID))");
    const QStringList d = Diferencas(CatalogoFirebird(Firebird), CatalogoMysql(Mysql));
    // Looks for these lines among the others instead of comparing the whole list, since the new
    // table also lacks its BEFORE UPDATE trigger and adds a line for that.
    for (const QString& esperado : {"coluna " + tabela + ".SO_NO_FIREBIRD só no Firebird",
                                    "coluna " + tabela + ".SO_NO_MYSQL só no MySQL", QString("tabela SO_NO_MYSQL só no MySQL"),
                                    QString("MySQL: SO_NO_MYSQL tem HASH_INCREMENTO sem gatilho de marca BEFORE INSERT")})
        EXPECT_TRUE(d.contains(esperado)) << esperado.toStdString() << "\n" << d.join("\n").toStdString();
}

// The tamper mark itself, on every table that has one, on both engines: a row written
// with -1 keeps 0; a change that does not bring -1 counts up from the stored value.
TEST_P(EsquemaMysql, MarcaDeAlteracaoDeCadaTabela)
{
    for (auto [Db, Catalogo] : {std::pair{Firebird, CatalogoFirebird(Firebird)}, std::pair{Mysql, CatalogoMysql(Mysql)}}) {
        for (const auto& [nome, t] : Catalogo) {
            if (!MarcaPropria(nome, t))
                continue;
            SCOPED_TRACE((Db.driverName() + " " + nome).toStdString());
            QStringList colunas{"HASH_INCREMENTO"};
            QVariantList valores{-1};
            // Only columns that refuse null get a value, and the mark is skipped because it is
            // already first in the list. Columns and values grow together, as the placeholders are
            // bound by position.
            for (const auto& [coluna, c] : t.Colunas)
                if (c.NotNull && coluna != "HASH_INCREMENTO") {
                    colunas << coluna;
                    valores << (c.Tipo == "texto" ? QVariant("1") : c.Tipo == "data" ? QVariant(QDate(2024, 3, 15)) : QVariant(1));
                }
            QSqlQuery q(Db);
            ASSERT_TRUE(q.prepare(QString("insert into %1 (%2) values (%3)")
                                      .arg(nome, colunas.join(", "), QStringList(colunas.size(), "?").join(", "))));
            for (const QVariant& v : valores)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            // Reads the first row, which is the one just inserted, as these databases have no
            // starter data; for the same reason the updates need no where. With no row it returns
            // -99, which none of the checks expects.
            auto marca = [&] {
                QSqlQuery l = Consulta(Db, QString("select HASH_INCREMENTO from %1").arg(nome));
                return l.next() ? l.value(0).toInt() : -99;
            };
            // Traced: inserting -1 stores 0; writing 7 stores 0 + 1 = 1, the 7 itself being
            // ignored; writing -1 stores 0 again.
            EXPECT_EQ(marca(), 0);
            Consulta(Db, QString("update %1 set HASH_INCREMENTO = 7").arg(nome));
            EXPECT_EQ(marca(), 1);
            Consulta(Db, QString("update %1 set HASH_INCREMENTO = -1").arg(nome));
            EXPECT_EQ(marca(), 0);
        }
    }
}

// Each value runs every test of the suite once; it is also the name of the folder under
// db/firebird and db/mysql that the failure message points to.
INSTANTIATE_TEST_SUITE_P(Bancos, EsquemaMysql, ::testing::Values("local", "backoffice"));

}  // namespace
