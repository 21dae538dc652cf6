/*
 * Plays the far side of a folder exchange for the tests. Age scans the input folder, remembers
 * each command file by name and, once the command is old enough, deletes it, asks Responde (or
 * Resposta by default) for an answer and puts that in the output folder. The session number read
 * from the command joins the two, since it names the answer file.
 */
#include "Ambiente.h"
#include "IntegradorFalso.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

void IntegradorFalso::Age(const QDateTime& Agora)
{
    QDir entrada(FEntrada);
    if (!entrada.entryList({"*.tmp"}, QDir::Files).isEmpty())
        ViuTmp = true;
    for (const QString& nome : entrada.entryList({"*.xml"}, QDir::Files, QDir::Name)) {
        QFile f(entrada.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        f.close();
        // A name is recorded just once, so Quando stays at the first sighting across calls: with
        // AtrasoMs 500, a file first seen at 0 ms is left alone at 400 and taken at 500.
        auto visto = std::find_if(Vistos.begin(), Vistos.end(), [&](const TComandoVisto& c) { return c.Nome == nome; });
        if (visto == Vistos.end()) {
            Vistos.append({nome, bytes, Agora});
            visto = Vistos.end() - 1;
        }
        if (!Pega || visto->Quando.msecsTo(Agora) < AtrasoMs)
            continue;
        TesteAmbiente::Apaga(entrada.filePath(nome));
        const int sessao = SessaoDoComando(bytes);
        const QByteArray resposta = Responde ? Responde(sessao, bytes) : Resposta(sessao, "<retorno>ok</retorno>");
        // The command is already deleted here, so an empty answer leaves neither file on disk.
        if (resposta.isEmpty())
            continue;
        // Written whole under a name the program does not list, then renamed.
        const QString destino = QDir(FSaida).filePath(QStringLiteral("resposta-%1").arg(sessao));
        QFile r(destino + ".part");
        if (r.open(QIODevice::WriteOnly)) {
            r.write(resposta);
            r.close();
            QFile::rename(destino + ".part", destino + ".xml");
        }
    }
}

int IntegradorFalso::SessaoDoComando(const QByteArray& Comando)
{
    static const QRegularExpression re(QStringLiteral("<Identificador><Valor>(\\d+)</Valor></Identificador>"));
    const auto m = re.match(QString::fromLatin1(Comando));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QByteArray IntegradorFalso::Resposta(int Sessao, const QByteArray& Conteudo, const QByteArray& Codigo, bool EmResposta)
{
    return "<Integrador><Identificador><Valor>" + QByteArray::number(Sessao) +
           "</Valor></Identificador><IntegradorResposta><Codigo>" + Codigo +
           "</Codigo><Valor>Arquivo processado</Valor></IntegradorResposta>" +
           (EmResposta ? "<Resposta>" + Conteudo + "</Resposta>" : Conteudo) + "</Integrador>\r\n";
}
