#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The one writer of the back-office load records (the GravaCarga... methods of the
// controllers). A record is the rest of a load-file line after its kind: fields
// each followed by "|" (the last too), "[#]" inside a field standing for "|", the
// first field the row's ID. Each field is its column's value written as an SQL
// literal: 'text' (a quote inside doubled), NULL, or a bare number; dates travel as
// 'yyyy-mm-dd' texts. Every value is bound as a statement parameter, never spliced
// into the statement: the engine converts the text to the column's type as it
// converted the literal.

// One kind of load record: its table and columns. Table and column names are fixed
// in the program, never taken from the record.
struct TRegistroCarga {
    QString Tabela;
    // The columns in record order, ID first.
    QStringList Colunas;
    // Columns written under MySQL: the first n (all when -1).
    int ColunasMySQL = -1;
    // The controller's existence check of an ID (MySQL chooses update or insert by it).
    std::function<bool(int Id)> ConsultaId;
    // Optional: changes a decoded value before it is bound (a password into its
    // digest); a null value stays null. An exception makes the record fail.
    std::function<void(const QString& Coluna, QVariant& Valor)> ConverteValor;
};

// Stores the record on FDataModule->Conexao() by FDataModule->BancoPAF:
// "FIREBIRD" one UPDATE OR INSERT ... MATCHING (ID); "MYSQL" (the ID must be a
// bare integer) an UPDATE of the other columns when ConsultaId finds the ID, else
// an INSERT. The record holds exactly one field per column (also the columns MySQL
// does not write). True when the statement ran; false for another BancoPAF, a record
// with fewer or more fields (SeparaCamposCarga), a field that is not a literal, an id
// (the column ID, never NULL, or an ID_... column) that is not a whole number of the
// column's range (IdDaCarga), a MySQL ID that is not a bare integer, or a database error.
bool GravaRegistroCarga(const TRegistroCarga& Registro, const QString& vTupla);

// Stores one row of already decoded values (one per column of Registro, in its
// order, the ID first) as GravaRegistroCarga does: on "FIREBIRD" all of them, on
// "MYSQL" the first ColunasMySQL, updating when ConsultaId finds the ID (the first
// value read as an integer; false when it is none) and inserting otherwise. False
// for another BancoPAF, fewer values than columns, an id as GravaRegistroCarga refuses
// it, or a database error.
bool GravaValoresCarga(const TRegistroCarga& Registro, const QVariantList& Valores);

// The N fields of a record, each followed by "|" ("[#]" inside one turned into "|";
// blanks after the last "|" are no field). False, with the refusal named
// (RecusaCarga), when the record holds fewer or more: two records run into one line
// never pass for one.
bool SeparaCamposCarga(const QString& vTupla, qsizetype N, QStringList& Campos);

// Whether Texto is an id as a load record may bring it: a whole number of 0 to
// 2147483647 (the range of the ID columns), digits only. The value, when it is one.
bool IdDaCarga(const QString& Texto, int& Id);

// Why a store operation refused its record: the writer (and a controller's own checks)
// names the reason before answering false, and the import takes it for the log. The
// reason of the thread's last refusal; TomaRecusaCarga answers it and forgets it.
// RecusaCargaDoBanco names a refusal in the database's own words, which may quote the
// record's values; DoBanco tells the import so.
void RecusaCarga(const QString& Motivo);
void RecusaCargaDoBanco(const QString& Motivo);
QString TomaRecusaCarga(bool* DoBanco = nullptr);

// True when Tabela (a name fixed in the program) has a row with that ID
// ("select ID from <Tabela> where (ID = ?)" on FDataModule->Conexao()); false when
// not or on error. The existence checks (ConsultaId...) of the controllers.
bool ConsultaIdTabela(const QString& Tabela, int Id);

// The first column of the first row of Sql (a text fixed in the program) with Valores
// bound, on FDataModule->Conexao() through the open batch's statement: a null value
// when there is no row. Raises Exception with the database's text when it fails.
QVariant ValorNaCarga(const QString& Sql, const QVariantList& Valores);

// The value of one SQL literal of a load record: 'O''Brien' -> "O'Brien", NULL (any
// case) -> a null value, 12 or -3.50 -> its text. False for anything else (an empty
// field, an unclosed quote, a bare word).
bool DecodificaLiteral(const QString& Literal, QVariant& Valor);

// The open transaction of an import on FDataModule->Conexao() (one at a time): made
// after the transaction began, destroyed before it ends. While it lives the writer
// (and ConsultaIdTabela) runs each statement text through one prepared statement of
// the batch, the Firebird driver keeps statements prepared between executions, and
// the lookups asked through LembraNaCarga run once.
class TLoteCarga {
public:
    TLoteCarga();
    ~TLoteCarga();
    TLoteCarga(const TLoteCarga&) = delete;
    TLoteCarga& operator=(const TLoteCarga&) = delete;

    // Runs Sql (a text fixed in the program, no parameters) through the batch's
    // statement of that text; raises Exception on a database error.
    void Executa(const QString& Sql);

private:
    friend class TAcessoLoteCarga;
    struct Privado;
    std::unique_ptr<Privado> d;
};

// The value Calcula gives, computed once per open TLoteCarga and key (every time
// when none is open). For lookups of rows an import does not change.
QVariant LembraNaCarga(const QString& Chave, const std::function<QVariant()>& Calcula);
