-- The shift a first run opens its cash movement in; the back office loads its own.
INSERT INTO ECF_TURNO (ID, DESCRICAO, HORA_INICIO, HORA_FIM) VALUES (1, 'TURNO 01', '00:00:00', '23:59:59');
