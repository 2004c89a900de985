// The tool options panel: shows the settings of the plug-in tool in use and sends each edit back.
'use strict';

(() => {
  const P = CurvicraftPanel;
  const HEADER = new Set(['tool_index', 'contents']);
  const ranges = {};          // tool index -> {min, max}
  let toolIndex = null;       // the tool whose settings are shown

  const form = new P.SettingsForm(document.getElementById('fields'), { onEdit: sendParams });

  function sendParams() {
    if (toolIndex === null)
      return;
    const edited = form.text();
    if (!edited)
      return;
    form.sent();
    P.raise('CurvicraftTool_UpdateParams', `<payload><tool_index>${toolIndex}</tool_index>${edited}</payload>`);
  }

  function body(elements) {
    return elements.filter(([tag]) => !HEADER.has(tag));
  }

  function values(elements) {
    return Object.fromEntries(body(elements));
  }

  P.listen((message) => {
    if (message.kind !== 'event' || !String(message.type).endsWith('CurvicraftTool_UpdatePanelSettings'))
      return;
    const { elements, map } = P.parsePayload(message.payload);
    const index = map.tool_index !== undefined ? Number(map.tool_index) : null;
    const contents = map.contents;
    if (message.command === 'CloseUI' || contents === 'close') {
      toolIndex = null;
      form.clear('Choose a Curvicraft tool to see its options.');
      document.getElementById('units-note').textContent = '';
      return;
    }
    if (index === null || Number.isNaN(index))
      return;
    if (message.command === 'SendMinValues' || contents === 'min_values') {
      ranges[index] = { min: values(elements), max: {} };
    } else if (message.command === 'SendMaxValues' || contents === 'max_values') {
      (ranges[index] || (ranges[index] = { min: {}, max: {} })).max = values(elements);
    } else if (message.command === 'SendData' && contents === 'params') {
      toolIndex = index;
      const shown = body(elements);
      const units = map.units;
      document.getElementById('units-note').textContent = units ? `Units: ${units}` : '';
      if (!shown.some(([tag]) => tag !== 'units'))
        form.clear('This tool has no options.');
      else
        form.show(index, shown, ranges[index] || null);
    }
  });

  P.panelMenu(document.getElementById('menu-button'), document.getElementById('menu'), (id) => {
    P.raise('CurvicraftTool_PanelMenuSelect', `<payload><menu_id>${id}</menu_id></payload>`);
  });

  window.addEventListener('load', () => P.raise('CurvicraftTool_PanelReady', ''));
})();
