/*
 * Answers FiscNET text frames with replies scripted by a test. Recebe cuts each complete frame out
 * of the buffer, records it and looks for a raw reply, then a one-time one, then a fixed one.
 * Except for raw replies, it wraps the result with the request's counter and a length. The setters
 * and readers share fsTrava with Recebe.
 */
#include "FiscNETFalsa.h"

#include "ComandosFalsos.h"

TRespondedorFalso TFiscNETFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TFiscNETFalsa::Resposta(const QByteArray& Comando, const QByteArray& Valores, int Codigo)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = {Valores, Codigo};
}

void TFiscNETFalsa::RespostaUmaVez(const QByteArray& Comando, const QByteArray& Valores, int Codigo)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsUmaVez[Comando].append({Valores, Codigo});
}

void TFiscNETFalsa::Erro(const QByteArray& Comando, int Codigo, const QByteArray& Nome, bool UmaVez)
{
    const QByteArray valores = "NomeErro=\"" + Nome + "\" Circunstancia=\"falha\"";
    if (UmaVez)
        RespostaUmaVez(Comando, valores, Codigo);
    else
        Resposta(Comando, valores, Codigo);
}

void TFiscNETFalsa::RespostaBruta(const QByteArray& Comando, const QByteArray& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // Holds one reply per key: a second call before the first is used replaces it.
    fsBrutas[Comando] = Bytes;
}

QList<QByteArray> TFiscNETFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

QList<QByteArray> TFiscNETFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

void TFiscNETFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsQuadros.clear();
    fsComandos.clear();
}

QList<TEnvioFalso> TFiscNETFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        const qsizetype inicio = fsBuffer.indexOf('{');
        // Without a '{' the search starts at -1, which Qt takes as the last byte; the test below
        // discards that result.
        const qsizetype fim = fsBuffer.indexOf('}', inicio);
        if (inicio < 0 || fim < 0)
            break;
        const QByteArray quadro = fsBuffer.mid(inicio, fim - inicio + 1);
        // Also drops whatever came before the '{'. An unfinished frame stays for the next
        // delivery.
        fsBuffer.remove(0, fim + 1);
        fsQuadros.append(quadro);
        // "{n;Name;params;L}": the counter, then the name and the parameters.
        const QByteArray corpo = quadro.mid(1, quadro.size() - 2);
        const qsizetype p1 = corpo.indexOf(';');
        const QByteArray contador = corpo.left(p1);
        // Cuts between the first and the last ';', so the parameters may hold some of their own:
        // "7;AbreGaveta;;12" gives "AbreGaveta;".
        QByteArray cmd = corpo.mid(p1 + 1, corpo.lastIndexOf(';') - p1 - 1);
        fsComandos.append(cmd);

        const QByteArray bruta = MaiorPrefixo(fsBrutas, cmd);
        if (!bruta.isEmpty()) {
            // take removes the entry, which makes the reply a one-time one. The bytes go as given,
            // without counter or length.
            envios.append({fsBrutas.take(bruta)});
            continue;
        }
        TResposta r;
        const QByteArray umaVez = MaiorPrefixo(fsUmaVez, cmd);
        if (!umaVez.isEmpty()) {
            r = fsUmaVez[umaVez].takeFirst();
            // An emptied queue must be removed, or its key would keep matching and takeFirst would
            // run on an empty list.
            if (fsUmaVez[umaVez].isEmpty())
                fsUmaVez.remove(umaVez);
        } else if (const TResposta* f = ProcuraPrefixo(fsRespostas, cmd))
            r = *f;
        const QByteArray texto = "{" + contador + ";" + QByteArray::number(r.Codigo) + ";" + r.Valores;
        // The length counts from '{' to the end of the values, without the ';' after them: counter
        // 7, code 0 and no values give "{7;0;;5}".
        envios.append({texto + ";" + QByteArray::number(texto.size()) + "}"});
    }
    return envios;
}
