// The About panel: the plug-in's version line, a link the plug-in opens in the host's browser, and OK.
'use strict';

(() => {
  const P = CurvicraftPanel;
  const PHASE_OK = 1;
  const PHASE_OPEN_LINK = 4;
  let dialogIndex = 0;

  function clicked(phase, extra = '') {
    P.raise('CurvicraftUtils_UpdateClicked',
      `<payload><dailog_index>${dialogIndex}</dailog_index><phase>${phase}</phase>${extra}</payload>`);
  }

  P.listen((message) => {
    if (message.kind === 'close') {
      clicked(PHASE_OK);
      return;
    }
    if (message.kind !== 'event' || !String(message.type).endsWith('CurvicraftUtils_UpdatePanelSettings'))
      return;
    const { map } = P.parsePayload(message.payload);
    if (map.dialog_index !== undefined && !Number.isNaN(Number(map.dialog_index)))
      dialogIndex = Number(map.dialog_index);
    if (map.contents === 'params' && map.version !== undefined)
      document.getElementById('version').textContent = map.version;
  });

  const link = document.getElementById('link');
  link.addEventListener('click', (e) => {
    e.preventDefault();
    clicked(PHASE_OPEN_LINK, `<url>${link.href}</url>`);
  });
  document.getElementById('ok').addEventListener('click', () => clicked(PHASE_OK));
  document.addEventListener('keydown', (e) => { if (e.key === 'Escape') clicked(PHASE_OK); });

  window.addEventListener('load', () => {
    document.getElementById('ok').focus();
    P.raise('CurvicraftUtils_PanelReady', '');
  });
})();
