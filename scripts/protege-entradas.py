#!/usr/bin/env python3
"""Brings the entries a source file hands to Qt under the wrapper of
src/platform/EntradaQt.h, touching only the connect calls and the handlers' bodies:
  connect( and QObject::connect(        -> Liga(
  the body "{ ... }" of an event handler  -> "try { ... } catch (...) { FalhaNaEntrada(); }"
    (a name ending in "Event", event, eventFilter, done, accept, reject; one that
    answers bool returns true from the catch)
and adds #include "EntradaQt.h" after the file's last project include. Functions handed
to QTimer::singleShot or QMetaObject::invokeMethod are wrapped by hand in Protegido(...).
The test test_includes (EntradasQt) names whatever is left.

  python3 scripts/protege-entradas.py [files or folders...]   (default: src)"""
import os, re, sys

NOMES = re.compile(r'\b(\w*Event|event|eventFilter|done|accept|reject)\s*\(')
CONNECT = re.compile(r'\bconnect\s*\(')


def so_codigo(t):
    r = list(t)
    n = len(t)
    i = 0

    def branco(a, b):
        for k in range(a, min(b, n)):
            if r[k] != '\n':
                r[k] = ' '
    while i < n:
        c = t[i]
        d = t[i + 1] if i + 1 < n else ''
        if c == '/' and d == '/':
            f = t.find('\n', i)
            f = n if f < 0 else f
            branco(i, f)
            i = f
        elif c == '/' and d == '*':
            f = t.find('*/', i + 2)
            f = n if f < 0 else f + 2
            branco(i, f)
            i = f
        elif c == 'R' and d == '"' and (i == 0 or not (t[i - 1].isalnum() or t[i - 1] == '_')):
            a = t.find('(', i + 2)
            if a < 0:
                i += 1
                continue
            fecho = ')' + t[i + 2:a] + '"'
            f = t.find(fecho, a)
            f = n if f < 0 else f + len(fecho)
            branco(i, f)
            i = f
        elif c == '"' or (c == "'" and not (i > 0 and t[i - 1].isdigit())):
            k = i + 1
            while k < n and t[k] != c and t[k] != '\n':
                if t[k] == '\\':
                    k += 1
                k += 1
            branco(i, k + 1)
            i = k + 1
        else:
            i += 1
    return ''.join(r)


def fecha(code, abre, a, b):
    nivel = 0
    for k in range(abre, len(code)):
        if code[k] == a:
            nivel += 1
        elif code[k] == b:
            nivel -= 1
            if nivel == 0:
                return k + 1
    return -1


def palavra(code, i):
    k = i
    while k < len(code) and (code[k].isalnum() or code[k] == '_'):
        k += 1
    return code[i:k]


def corpo(code, i):
    while True:
        while i < len(code) and code[i].isspace():
            i += 1
        p = palavra(code, i)
        if p == 'try':
            return i, True
        if p not in ('const', 'noexcept', 'override', 'final'):
            break
        i += len(p)
    return (i, False) if i < len(code) and code[i] == '{' else (-1, False)


def varre(caminho):
    texto = open(caminho, encoding='utf-8').read()
    code = so_codigo(texto)
    edicoes = []  # (pos, len, replacement)
    # connects
    for m in CONNECT.finditer(code):
        k = m.start() - 1
        while k >= 0 and code[k].isspace():
            k -= 1
        if k >= 0 and code[k] in '.>':
            continue
        inicio = m.start()
        if k >= 1 and code[k] == ':' and code[k - 1] == ':':
            if not (k >= 2 and (code[k - 2].isalnum() or code[k - 2] == '_')):
                continue  # ::connect, the socket call
            ini = k - 2
            while ini >= 0 and (code[ini].isalnum() or code[ini] == '_'):
                ini -= 1
            if code[ini + 1:k - 1] != 'QObject':
                continue
            inicio = ini + 1
        edicoes.append((inicio, m.end() - inicio, 'Liga('))
    # handlers
    for m in NOMES.finditer(code):
        f = fecha(code, m.end() - 1, '(', ')')
        if f < 0:
            continue
        c, ja = corpo(code, f)
        if c < 0 or ja:
            continue
        fim = fecha(code, c, '{', '}')
        # return type: the text from the previous statement end to the name
        ant = max(code.rfind(';', 0, m.start()), code.rfind('}', 0, m.start()), code.rfind('{', 0, m.start()))
        tipo = code[ant + 1:m.start()]
        retorna = ' return true;' if re.search(r'\bbool\b', tipo) else ''
        mesma_linha = '\n' not in code[c:fim]
        edicoes.append((c, 1, 'try {'))
        if mesma_linha:
            edicoes.append((fim - 1, 1, '} catch (...) { FalhaNaEntrada();' + retorna + ' }'))
        else:
            ls = texto.rfind('\n', 0, fim - 1) + 1
            indent = texto[ls:fim - 1]
            indent = indent if indent.strip() == '' else ''
            corpo_catch = '} catch (...) {\n' + indent + '    FalhaNaEntrada();\n'
            if retorna:
                corpo_catch += indent + '    return true;\n'
            corpo_catch += indent + '}'
            edicoes.append((fim - 1, 1, corpo_catch))
    if not edicoes:
        return False
    edicoes.sort(key=lambda e: e[0], reverse=True)
    for pos, tam, novo in edicoes:
        texto = texto[:pos] + novo + texto[pos + tam:]
    if '"EntradaQt.h"' not in texto:
        linhas = texto.split('\n')
        ultimo = -1
        for i, l in enumerate(linhas):
            if re.match(r'\s*#\s*include\s+"', l):
                ultimo = i
        if ultimo < 0:
            for i, l in enumerate(linhas):
                if re.match(r'\s*#\s*include\s+<', l) or l.startswith('#pragma once'):
                    ultimo = i
                    break
        linhas.insert(ultimo + 1, '#include "EntradaQt.h"')
        texto = '\n'.join(linhas)
    open(caminho, 'w', encoding='utf-8').write(texto)
    return True


if __name__ == '__main__':
    arquivos = []
    for alvo in sys.argv[1:] or [os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')]:
        if os.path.isdir(alvo):
            for d, _, fs in os.walk(alvo):
                arquivos += [os.path.join(d, f) for f in fs if f.endswith(('.cpp', '.h'))]
        else:
            arquivos.append(alvo)
    for a in sorted(arquivos):
        if os.path.basename(a) in ('EntradaQt.h', 'EntradaQt.cpp'):
            continue
        if varre(a):
            print(a)
