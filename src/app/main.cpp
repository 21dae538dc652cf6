// Program entry. Opens the local database named by Conexao.ini and its
// connection parameter file, beside the executable, and shows the main window.
#include "Aplicacao.h"
#include "BancoDados.h"
#include "Caminhos.h"
#include "Exception.h"
#include "InstanciaUnica.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>

namespace {
QStringList LinhasDoArquivo(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
}

QString ValorIni(const QStringList& Linhas, const QString& Secao, const QString& Chave)
{
    QString secaoAtual;
    for (const QString& l : Linhas) {
        const QString t = l.trimmed();
        if (t.startsWith('[') && t.endsWith(']'))
            secaoAtual = t.mid(1, t.size() - 2);
        else if (secaoAtual.compare(Secao, Qt::CaseInsensitive) == 0 && t.section('=', 0, 0).trimmed().compare(Chave, Qt::CaseInsensitive) == 0)
            return t.section('=', 1);
    }
    return {};
}
}  // namespace

int main(int argc, char** argv)
{
    TAplicacao app(argc, argv);
    // One running copy per program folder: a second one ends at once.
    TInstanciaUnica instancia(QStringLiteral("InstanciaIniciada"));
    if (!instancia.Adquire())
        return 0;
    const QString pasta = PastaPrograma();
    BancoDados::TipoBanco tipo;
    if (!BancoDados::TipoPorNome(ValorIni(LinhasDoArquivo(pasta + "Conexao.ini"), "SGBD", "BD"), tipo)) {
        QMessageBox::critical(nullptr, QStringLiteral("Erro do Sistema"), QStringLiteral("Conexao.ini não indica o banco de dados local."));
        return 1;
    }
    const QString arqParametros = pasta + (tipo == BancoDados::bdFirebird ? "Firebird_DBExpress_conn.txt" : "MySQL_DBExpress_conn.txt");
    QSqlDatabase conexao = QSqlDatabase::addDatabase(BancoDados::DriverQt(tipo), QStringLiteral("Conexao"));
    try {
        BancoDados::AplicaParametros(conexao, tipo, LinhasDoArquivo(arqParametros));
    } catch (const Exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Erro do Sistema"), e.Message());
        return 1;
    }
    if (!conexao.open()) {
        QMessageBox::critical(nullptr, QStringLiteral("Erro do Sistema"),
                              QStringLiteral("Falha ao tentar conectar a Base de Dados\n") + conexao.lastError().text());
        return 1;
    }
    QLabel janela(QStringLiteral("PDV - conectado a %1").arg(conexao.databaseName()));
    janela.setWindowTitle(QStringLiteral("PDV"));
    janela.resize(640, 200);
    janela.show();
    return app.exec();
}
