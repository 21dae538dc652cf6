// pdv-db: creates an embedded Firebird database from the schema scripts.
//   pdv-db <local|backoffice> <database file> [--carga]
// --carga also loads the starter data of db/seed. An existing file is left alone; a
// folder or a link at that path (even a link that leads nowhere) is refused (exit 1).
//   pdv-db --versao
// prints the program's version (the one the first-run routine registers in R01).
#include "BancoDados.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--versao")}) {
        std::printf("%s\n", PDV_VERSAO);
        return 0;
    }
    if (args.size() < 2 || (args[0] != QLatin1String("local") && args[0] != QLatin1String("backoffice"))) {
        std::fprintf(stderr, "uso: pdv-db <local|backoffice> <arquivo do banco> [--carga]\n");
        return 2;
    }
    const QString arquivo = QFileInfo(args[1]).absoluteFilePath();
    if (QFileInfo(arquivo).isSymLink()) {
        std::fprintf(stderr, "%s é um link; indique o arquivo do banco de dados, não um link\n", qPrintable(arquivo));
        return 1;
    }
    if (QFileInfo(arquivo).isDir()) {
        std::fprintf(stderr, "%s é uma pasta, não um arquivo de banco de dados\n", qPrintable(arquivo));
        return 1;
    }
    if (QFileInfo::exists(arquivo)) {
        std::printf("%s já existe; nada a fazer\n", qPrintable(arquivo));
        return 0;
    }
    try {
        BancoDados::CriaBancoFirebird(arquivo);
        {
            QSqlDatabase db = BancoDados::AbreFirebird(QStringLiteral("pdvdb"), arquivo);
            BancoDados::CriaEstrutura(db, BancoDados::bdFirebird, args[0], args.contains(QStringLiteral("--carga")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pdvdb"));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        QFile::remove(arquivo);
        return 1;
    }
    std::printf("criado %s\n", qPrintable(arquivo));
    return 0;
}
