/*
 * Stores import errors in LOG_IMPORTACAO, deletes them, and shows or hides the animated error sign
 * on the till's main form. The statements go through the local Executa, which turns an exception
 * into a logged warning and false, so a failing log does not interrupt its caller.
 */
#include "LogImportacaoController.h"

#include "CodePage.h"
#include "ConsultaBanco.h"
#include "Globais.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UDataModule.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QMovie>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcLogImportacao, "pdv.logimportacao")

namespace {
bool Executa(const QString& Sql, const QVariantList& Valores)
{
    try {
        QSqlQuery q(FDataModule->Conexao());
        ConsultaBanco::Executa(q, Sql, Valores);
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcLogImportacao) << e.what();
        return false;
    }
}
}  // namespace

// The cut to 250 comes after the conversion, because writing characters out can lengthen the text.
// The sign goes on only once the row is stored.
void TLogImportacaoController::GravaLogImportacao(const QString& Erro)
{
    // Whatever bytes the line brought, the entry itself is stored: what the column's code
    // page lacks (and control characters) is written out.
    if (Executa(QStringLiteral("insert into LOG_IMPORTACAO (DATA_IMPORTACAO, LOG_ERRO) values (?, ?)"),
                {Agora(), TextoGravavel(Erro, cpSistema).left(250)}))
        IndicadorLog(true);
}

// True means the statement ran, not that the Id existed. Neither delete turns the sign off; that
// takes a call to IndicadorLog.
bool TLogImportacaoController::ExcluirLog(int Id)
{
    return Executa(QStringLiteral("delete from LOG_IMPORTACAO where ID = ?"), {Id});
}

bool TLogImportacaoController::ExcluirTodos() { return Executa(QStringLiteral("delete from LOG_IMPORTACAO"), {}); }

void TLogImportacaoController::IndicadorLog(bool Visivel)
{
    // Without the form or its label there is nothing to show, and the stored entry stands.
    if (!FCaixa || !FCaixa->GifAnimadoLogErro)
        return;
    QLabel* gif = FCaixa->GifAnimadoLogErro;
    gif->setVisible(Visivel);
    if (QMovie* filme = gif->movie())
        Visivel ? filme->start() : filme->stop();
}
