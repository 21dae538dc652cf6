/*
 * Runs xmllint as a child process, feeds it the XML through standard input and turns its exit into
 * a text that is empty on success.
 */
#include "XmlTeste.h"

#include <QProcess>

QString XmlTeste::EsquemaNFe(const QString& Arquivo)
{
    return QStringLiteral(PDV_ESQUEMAS_NFE "/") + Arquivo;
}

QString XmlTeste::Rejeicao(const QByteArray& Xml, const QString& Esquema)
{
    QStringList Argumentos{QStringLiteral("--noout"), QStringLiteral("--nonet")};
    if (!Esquema.isEmpty())
        Argumentos << QStringLiteral("--schema") << Esquema;
    Argumentos << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("xmllint"), Argumentos);
    if (!p.waitForStarted())
        return QStringLiteral("xmllint não iniciou");
    p.write(Xml);
    // Ends the input; without it xmllint would keep waiting for more until the 60-second limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint não terminou");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
}
